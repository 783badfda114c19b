#pragma once
// Internal to the UI: the glyphs of one face at one pixel size packed into one image, and lines laid out from them
// the way the font library lays them out. A text drawn from an atlas costs a quad per glyph when it changes, not a
// rasterisation.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextBackend.h"

namespace vx {

// Where one glyph lies in its atlas (its whole image: as wide as its ink, as tall as the font, ascent at the top)
// and how the layout moves past it.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas, pixels
    int offsetX = 0;                          // left edge of the image from the pen (0 or less)
    int right = 0;                            // the ink's right edge from the pen, pixels
    int advance = 0;                          // 1/64 pixel, as the library's layout adds it up
    bool drawable = false;
    bool inked = false;  // has any coverage (a space has none: it is laid out, not drawn)
};

// One line laid out from an atlas: each glyph's left edge in the line's image, and that image's size (what the
// library's renderer would have made for the line).
struct GlyphRun {
    struct Placed {
        int x;
        const AtlasGlyph* glyph;
        uint32_t codepoint;
    };
    const Texture* atlas = nullptr;
    std::vector<Placed> glyphs;
    int width = 0, height = 0;
    uint64_t generation = 0;  // of the atlases it points into (see GlyphAtlas::Generation)
};

// A text laid out from atlases: its glyphs and, when it is outlined, the outline's glyphs to draw behind them. The
// image they make is `width` by `height` pixels (the outline's, with the glyphs `outline` pixels in from its
// top-left), as the library draws the text whole.
struct TextGlyphs {
    GlyphRun fill, ring;
    int outline = 0;
    int width = 0, height = 0;
};

class GlyphAtlas {
public:
    // The atlas of a font at the size it is set to (`pixelSize`, from text::Open), of its glyphs with an outline of
    // `outlinePixels` drawn round them (0: the glyphs themselves); made on first use.
    static GlyphAtlas& Of(text::Font* font, int pixelSize, int outlinePixels = 0);
    // Drops every atlas (their fonts are being closed); runs laid out before are stale from then on.
    static void ForgetAll();
    // Bumped by ForgetAll: a run of an older generation points into atlases that are gone.
    static uint64_t Generation();
    // Glyphs drawn into any atlas since start-up (the first sight of each glyph at each size and outline).
    static inline uint64_t glyphsMade = 0;

    // The glyph, drawn into the atlas on first sight (with the kerning to the glyphs seen before it).
    const AtlasGlyph& Glyph(uint32_t codepoint);
    const Texture& image() const { return *texture; }

    // Lays out one line of UTF-8 as the library's wrapped renderer does: with a wrap width the line is as wide as
    // the wrap, aligned in it, and at least a line skip tall. False when it does not fit the wrap width, a glyph is
    // missing or the line is empty.
    bool LayOut(std::string_view utf8, int wrapPixels, TextAnchor alignment, GlyphRun& run);
    // The outline of a run laid out from the same font without one (this atlas's outline round each of its
    // glyphs): as the library draws an outlined text, the line's image grows by the outline on every side and
    // each glyph's outline is centred on where the glyph lies in it. False when a glyph is missing.
    bool Outline(const GlyphRun& glyphs, GlyphRun& ring);
    // The run's coverage as an RGBA image, white with the coverage in alpha (what the library gives for white
    // text); neighbours that overlap keep the stronger coverage.
    void Compose(const GlyphRun& run, Texture& out) const;

private:
    GlyphAtlas(text::Font* font, int pixelSize, int outlinePixels);
    // Sets the font's outline to this atlas's for as long as it lives, and back to none after.
    struct Outlined {
        Outlined(text::Font* f, int o) : font(f), on(o > 0) {
            if (on) text::SetOutline(font, o);
        }
        ~Outlined() {
            if (on) text::SetOutline(font, 0);
        }
        Outlined(const Outlined&) = delete;
        Outlined& operator=(const Outlined&) = delete;
        text::Font* font;
        bool on;
    };
    int Kerning(uint32_t a, uint32_t b);
    int MeasureKerning(uint32_t a, const AtlasGlyph& ga, uint32_t b, const AtlasGlyph& gb);
    bool Place(AtlasGlyph& g, const std::vector<unsigned char>& alpha);

    text::Font* font;
    int pixelSize;
    int outline;
    int lineSkip = 0;
    std::shared_ptr<Texture> texture;
    int penX = 1, penY = 1, rowHeight = 0;  // the shelf being filled, a pixel of space around every glyph
    std::map<uint32_t, AtlasGlyph> glyphs;
    std::map<uint64_t, int> kerning;  // first << 32 | second, 1/64 pixel
    std::vector<unsigned char> scratch;
};

}  // namespace vx
