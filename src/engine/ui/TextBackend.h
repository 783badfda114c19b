#pragma once
// Private to the UI: what texts ask of the font library. The SDL_ttf implementation lives in sdl_ttf/; game code
// never sees this header.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace vx {

class Texture;

namespace text {

// One open face set to one pixel size (opaque; the backend's font).
struct Font;

// The face at a pixel size, opened on first use; null (logged once per file) when it cannot be opened or the size
// is not positive. The font stays at `pixelSize` until the next Open of the same face and style at another size,
// so use it before asking for another size.
Font* Open(FontFace face, bool bold, int pixelSize);
// Closes what was open for one face and style, or for all of them; the glyph images made from them are dropped.
void CloseFace(FontFace face, bool bold);
void CloseAll();
// Closes everything and the library itself (it opens again on the next Open).
void Shutdown();

// Whether this thread is inside the font library now (the library and the one below it, FreeType): every call of
// the backend into them is marked, so that an allocation counter can tell their allocations from the GL driver's.
bool InsideLibrary();

// Sets the outline the font's glyphs and measurements are made with (0: none); texts drawn whole set their own.
void SetOutline(Font* font, int pixels);

// Whether the font has a glyph for the codepoint.
bool Provides(Font* font, uint32_t codepoint);
// The width of a UTF-8 line in pixels; -1 when it cannot be measured.
int LineWidth(Font* font, const char* utf8);
// The distance from one line's top to the next one's.
int LineSkip(Font* font);

// One glyph as the library draws it alone: its coverage, where that image starts relative to the pen and how far
// its ink reaches right of the pen.
struct GlyphImage {
    int width = 0, height = 0;
    int offsetX = 0;                              // left edge of the image from the pen (0 or less)
    int right = 0;                                // the ink's right edge from the pen, pixels
    int advance = 0;                              // in 1/64 pixel, as the library's layout adds it up
    std::vector<unsigned char>* alpha = nullptr;  // filled with width * height coverage bytes, row 0 at the top
};
// False when the font has no such glyph or it cannot be drawn.
bool RenderGlyph(Font* font, uint32_t codepoint, GlyphImage& out);

// Lines of text (broken at '\n', and at spaces to fit `wrapPixels` when that is positive) in `color`, aligned as
// `alignment` says, with an outline of `outlinePixels` in `outlineColor` behind them when that is positive; into
// `out` as RGBA. False (and a log line) when nothing could be drawn.
bool RenderLines(Font* font, const std::string& lines, glm::vec3 color, int wrapPixels, TextAnchor alignment,
                 int outlinePixels, glm::vec3 outlineColor, Texture& out);

// Implemented by the UI, not the backend: drops the glyph images kept from the open fonts (the backend calls it
// before it closes any).
void ForgetGlyphs();

}  // namespace text
}  // namespace vx
