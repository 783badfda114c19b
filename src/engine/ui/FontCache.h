#pragma once
// The open SDL_ttf fonts behind Fonts and Text. Internal to the UI.
#include <SDL2/SDL_ttf.h>

#include "engine/ui/Graphic.h"

namespace vx {

class FontCache {
public:
    // The face at a pixel size, opened on first use; null (logged once per file) when it cannot be opened.
    static TTF_Font* Get(FontFace face, bool bold, int pixelSize);
    static void CloseFace(FontFace face, bool bold);
    static void CloseAll();
    // Drops the glyphs kept for composing short texts (their fonts are being closed).
    static void ForgetGlyphs();
};

}  // namespace vx
