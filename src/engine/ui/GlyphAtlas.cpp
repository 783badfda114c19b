#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace vx {

namespace {
struct Atlases {
    std::map<std::tuple<text::Font*, int, int>, std::unique_ptr<GlyphAtlas>> bySize;  // font, size, outline
    uint64_t generation = 1;
};
Atlases& All() {
    static auto* a = new Atlases;
    return *a;
}

// The kerning between the characters of counters and timers (digits and their punctuation) is measured as soon as
// both are in the atlas, so that a counter lays out without measuring once it has shown each of them; other pairs
// are measured when first met (measuring every pair of a label's letters would cost more at start-up than drawing
// the label whole).
bool InCounters(uint32_t cp) {
    return (cp >= '0' && cp <= '9') || cp == ':' || cp == '.' || cp == ',' || cp == '+' || cp == '-' || cp == '%' ||
           cp == 'x' || cp == ' ' || cp == '/';
}

// Appends the UTF-8 bytes of a codepoint.
int Encode(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// The next codepoint of UTF-8 at `i` (malformed bytes stand for themselves).
uint32_t Next(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : len == 2 ? c & 0x1F : c;
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

// Atlas sides are odd: a software GL (llvmpipe) builds its texture-sampling code per kind of texture, sides that are
// powers of two or not among them, and the texts drawn whole have sides of any length; atlases of the other kind
// would each cost the first frame another build of the interface's shader.
int AtlasWidth(int px) { return std::clamp(px * 8, 256, 2048) | 1; }
int AtlasHeight(int px) { return std::max(64, px * 2) | 1; }
}  // namespace

GlyphAtlas::GlyphAtlas(text::Font* f, int px, int o)
    : font(f), pixelSize(px), outline(o), texture(std::make_shared<Texture>()) {
    {
        const Outlined outlined(font, outline);
        lineSkip = text::LineSkip(font);
    }
    texture->repeat = false;
    texture->filter = true;
    texture->width = AtlasWidth(px);
    texture->height = AtlasHeight(px);
    texture->pixels.assign(static_cast<std::size_t>(texture->width) * texture->height * 4, 0);
    for (std::size_t i = 0; i < texture->pixels.size(); i += 4)
        texture->pixels[i] = texture->pixels[i + 1] = texture->pixels[i + 2] = 255;
}

GlyphAtlas& GlyphAtlas::Of(text::Font* font, int pixelSize, int outlinePixels) {
    auto& slot = All().bySize[{font, pixelSize, outlinePixels}];
    if (!slot) slot.reset(new GlyphAtlas(font, pixelSize, outlinePixels));
    return *slot;
}

void GlyphAtlas::ForgetAll() {
    All().bySize.clear();
    ++All().generation;
}

uint64_t GlyphAtlas::Generation() { return All().generation; }

bool GlyphAtlas::Place(AtlasGlyph& g, const std::vector<unsigned char>& alpha) {
    Texture& t = *texture;
    if (g.width + 2 > t.width) return false;
    if (penX + g.width + 1 > t.width) {
        penX = 1;
        penY += rowHeight + 1;
        rowHeight = 0;
    }
    // The image grows downwards (rows are appended, those there stay where they are).
    if (penY + g.height + 1 > t.height) {
        int h = t.height;
        while (penY + g.height + 1 > h) h = h * 2 + 1;
        const std::size_t from = t.pixels.size();
        t.pixels.resize(static_cast<std::size_t>(t.width) * h * 4, 0);
        for (std::size_t i = from; i < t.pixels.size(); i += 4) t.pixels[i] = t.pixels[i + 1] = t.pixels[i + 2] = 255;
        t.height = h;
    }
    g.x = penX;
    g.y = penY;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            t.pixels[(static_cast<std::size_t>(g.y + y) * t.width + g.x + x) * 4 + 3] =
                alpha[static_cast<std::size_t>(y) * g.width + x];
    penX += g.width + 1;
    rowHeight = std::max(rowHeight, g.height);
    t.MarkChanged();
    return true;
}

const AtlasGlyph& GlyphAtlas::Glyph(uint32_t cp) {
    auto [it, added] = glyphs.try_emplace(cp);
    AtlasGlyph& g = it->second;
    if (!added) return g;
    const Outlined outlined(font, outline);
    ++glyphsMade;
    text::GlyphImage image;
    image.alpha = &scratch;
    if (!text::RenderGlyph(font, cp, image)) return g;
    g.width = image.width;
    g.height = image.height;
    g.offsetX = image.offsetX;
    g.right = image.right;
    // The exact advance in 1/64 pixel: 65 copies lie 64 advances apart, a whole number of pixels.
    char one[4];
    const int len = Encode(cp, one);
    char run[65 * 4 + 1];
    for (int i = 0; i < 65; ++i) std::copy(one, one + len, run + i * len);
    run[65 * len] = '\0';
    const int runWidth = text::LineWidth(font, run);
    g.advance = runWidth > 0 ? runWidth - g.width : image.advance;
    g.inked = std::any_of(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(g.width) * g.height,
                          [](unsigned char a) { return a != 0; });
    if (g.inked && !Place(g, scratch)) return g;
    g.drawable = true;
    if (InCounters(cp))
        for (auto& [other, o] : glyphs) {
            if (!o.drawable || !InCounters(other)) continue;
            kerning[static_cast<uint64_t>(other) << 32 | cp] = MeasureKerning(other, o, cp, g);
            if (other != cp) kerning[static_cast<uint64_t>(cp) << 32 | other] = MeasureKerning(cp, g, other, o);
        }
    return g;
}

// The kerning from `a` to `b`: how much wider the pair is than the two advances make it. Only whole pixels can be
// seen this way; the fonts' digits have none, so counters come out exactly as the library draws them.
int GlyphAtlas::MeasureKerning(uint32_t a, const AtlasGlyph& ga, uint32_t b, const AtlasGlyph& gb) {
    char pair[9];
    int n = Encode(a, pair);
    n += Encode(b, pair + n);
    pair[n] = '\0';
    const int w = text::LineWidth(font, pair);
    if (w < 0) return 0;
    const int pen = ga.advance >> 6;
    const int left = std::min(ga.offsetX, pen + gb.offsetX);
    const int plain = std::max({ga.right, pen + gb.right, (ga.advance + gb.advance) >> 6}) - left;
    return (w - plain) * 64;
}

int GlyphAtlas::Kerning(uint32_t a, uint32_t b) {
    const uint64_t key = static_cast<uint64_t>(a) << 32 | b;
    if (auto it = kerning.find(key); it != kerning.end()) return it->second;
    const Outlined outlined(font, outline);
    const int k = MeasureKerning(a, glyphs.find(a)->second, b, glyphs.find(b)->second);
    kerning.emplace(key, k);
    return k;
}

bool GlyphAtlas::LayOut(std::string_view s, int wrapPx, TextAnchor alignment, GlyphRun& run) {
    run.glyphs.clear();
    run.atlas = texture.get();
    run.generation = All().generation;
    // The pen moves in 1/64 pixels and each glyph lands on the whole pixel at or left of it, as in the library's
    // layout.
    int x = 0, left = 0, right = 0, height = 0;
    uint32_t prev = 0;
    for (std::size_t i = 0; i < s.size();) {
        const uint32_t cp = Next(s, i);
        const AtlasGlyph& g = Glyph(cp);
        if (!g.drawable) return false;
        if (prev) x += Kerning(prev, cp);
        const int pen = x >> 6;
        left = std::min(left, pen + g.offsetX);
        right = std::max(right, pen + g.right);
        height = std::max(height, g.height);
        run.glyphs.push_back({pen + g.offsetX, &g, cp});
        x += g.advance;
        prev = cp;
    }
    right = std::max(right, x >> 6);
    const int lineWidth = right - left;
    if (lineWidth <= 0 || height <= 0 || (wrapPx > 0 && lineWidth > wrapPx)) return false;
    // A wrapped text fills its wrap width and aligns the line in it; its rows are a line skip apart at least.
    int width = lineWidth, start = -left;
    if (wrapPx > 0) {
        height = std::max(height, lineSkip);
        switch (alignment) {
            case TextAnchor::UpperLeft:
            case TextAnchor::MiddleLeft:
            case TextAnchor::LowerLeft:
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                width = wrapPx;
                start += wrapPx - lineWidth;
                break;
            default:
                width = wrapPx;
                start += wrapPx / 2 - lineWidth / 2;
                break;
        }
    }
    for (GlyphRun::Placed& p : run.glyphs) p.x += start;
    run.width = width;
    run.height = height;
    return true;
}

bool GlyphAtlas::Outline(const GlyphRun& glyphs, GlyphRun& ring) {
    ring.glyphs.clear();
    ring.atlas = texture.get();
    ring.generation = All().generation;
    for (const GlyphRun::Placed& p : glyphs.glyphs) {
        const AtlasGlyph& g = Glyph(p.codepoint);
        if (!g.drawable) return false;
        ring.glyphs.push_back({p.x + outline + (p.glyph->width - g.width) / 2, &g, p.codepoint});
    }
    ring.width = glyphs.width + 2 * outline;
    ring.height = glyphs.height + 2 * outline;
    return true;
}

void GlyphAtlas::Compose(const GlyphRun& run, Texture& t) const {
    t.width = run.width;
    t.height = run.height;
    const std::size_t bytes = static_cast<std::size_t>(run.width) * run.height * 4;
    t.pixels.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        t.pixels[i] = t.pixels[i + 1] = t.pixels[i + 2] = 255;
        t.pixels[i + 3] = 0;
    }
    const Texture& a = *texture;
    for (const GlyphRun::Placed& p : run.glyphs) {
        const AtlasGlyph& g = *p.glyph;
        if (!g.inked) continue;
        // Kept inside the image whatever the measurements said.
        const int from = std::max(0, -p.x), to = std::min(g.width, run.width - p.x);
        for (int y = 0; y < std::min(g.height, run.height); ++y) {
            unsigned char* dst = t.pixels.data() + (static_cast<std::size_t>(y) * run.width + p.x) * 4 + 3;
            const unsigned char* src = a.pixels.data() + (static_cast<std::size_t>(g.y + y) * a.width + g.x) * 4 + 3;
            for (int i = from; i < to; ++i) dst[i * 4] = std::max(dst[i * 4], src[i * 4]);
        }
    }
    t.MarkChanged();
}

}  // namespace vx
