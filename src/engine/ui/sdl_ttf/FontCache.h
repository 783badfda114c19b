#pragma once
// The open SDL_ttf fonts behind the text backend. Internal to the UI's SDL_ttf backend (and its tests).
#include <SDL2/SDL_ttf.h>

#include "engine/ui/Graphic.h"

namespace vx {

class FontCache {
public:
    // The face at a pixel size, opened on first use; null (logged once per file) when it cannot be opened.
    // Each face and style is one open font whose size is set here (a face holds its file's tables, a few hundred
    // KiB for the CJK one, and best fit tries many sizes): the font is at `pixelSize` until the next Get of the
    // same face and style at another size, so use it before asking for another size.
    static TTF_Font* Get(FontFace face, bool bold, int pixelSize);
    static void CloseFace(FontFace face, bool bold);
    static void CloseAll();
    // Closes every font and SDL_ttf itself.
    static void Shutdown();
};

}  // namespace vx
