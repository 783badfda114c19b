#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace vx {

// The two faces texts are drawn with. Files are opened on first use; a missing file is logged once and texts in
// that face are not drawn (the game goes on).
class Fonts {
public:
    // The file of a face; bold Sans has its own file, bold CJK is the regular file drawn emboldened.
    static const std::string& Path(FontFace face, bool bold);
    // Points a face at another file (tests, other platforms); closes what was open for it.
    static void SetPath(FontFace face, bool bold, std::string path);
    // Restores the system font files.
    static void ResetPaths();
    // Whether the face's file can be opened.
    static bool Available(FontFace face, bool bold = false);
    // Closes every open font.
    static void Shutdown();
};

}  // namespace vx
