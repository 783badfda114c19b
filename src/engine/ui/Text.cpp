#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextBackend.h"
#include "engine/ui/UiLayout.h"

namespace vx {

// What the current pixels were made from; a draw compares against it and rasterises only on a difference.
struct Text::Gpu {
    std::shared_ptr<Texture> texture;
    uint64_t textRevision = 0;
    int pixelSize = 0;   // asked for: fontSize at the scale
    int fittedSize = 0;  // drawn at: below pixelSize when best fit shrank the text
    int wrapPixels = 0;
    int boxPixels = 0;  // the height best fit fits into; 0 without best fit
    int minPixels = 0;
    int outlinePixels = 0;  // how far the outline reaches beyond the glyphs on each side
    int widestWord = 0;     // pixels of the widest word that must not be broken (see WidestWord)
    FontFace font = FontFace::Sans;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    glm::vec4 outline{0};
    glm::vec3 bakedColor{1};
    bool empty = true;  // nothing to draw with these settings
    // The glyphs the text is drawn with, and what they were laid out from.
    TextGlyphs glyphs;
    bool runDrawn = false;  // the run is what is drawn (else the pixels are)
    uint64_t runRevision = 0;
    int runAsked = 0;      // fontSize at the scale
    int runPixelSize = 0;  // laid out at: below runAsked when best fit shrank the text
    int runWrapPixels = 0;
    int runBox = 0, runBoxWidth = 0, runMin = 0;
    glm::vec4 runOutline{0};
    FontFace runFont = FontFace::Sans;
    bool runBold = false;
    TextAnchor runAlignment = TextAnchor::MiddleCenter;
};

void Text::SetText(std::string_view t) {
    if (t == value) return;
    value.assign(t);
    ++rev;
    // A text that was drawn before has its new glyphs made soon even while it is hidden (a banner changed with the
    // language), so that showing it later in a race draws nothing new.
    if (gpu) PrepareSoon();
}

namespace {
// Whether every character beyond ASCII has a glyph in the font (UTF-8 decoded; malformed bytes are skipped).
bool Covers(text::Font* font, const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        if (len > 1 && !text::Provides(font, cp)) return false;
    }
    return true;
}

// One line without control characters: what can be drawn from its font's atlas.
bool OneLine(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// The one object of type T kept for the whole run, its list given room for `room` items when made (never
// destroyed, so that using it later allocates nothing).
template <class T, class List>
T& Kept(List T::*list, std::size_t room) {
    static auto* kept = [&] {
        auto* t = new T;
        (t->*list).reserve(room);
        return t;
    }();
    return *kept;
}

// Scratch for laying out texts whose pixels are wanted whole.
GlyphRun& ScratchRun() { return Kept(&GlyphRun::glyphs, 256); }

// An unoutlined line from its font's atlas into `t`, the way the wrapped renderer lays it out; false when it does
// not fit the wrap width or a glyph is missing (the library then lays the text out).
bool ComposeLine(text::Font* f, int px, const std::string& s, int wrapPx, TextAnchor alignment, Texture& t) {
    GlyphAtlas& atlas = GlyphAtlas::Of(f, px);
    GlyphRun& run = ScratchRun();
    if (!atlas.LayOut(s, wrapPx, alignment, run)) return false;
    atlas.Compose(run, t);
    return true;
}

// --- Line breaks for Japanese and Chinese ---
// The library breaks lines at spaces and, in a run without spaces, wherever the width ends, which may start a line
// with a small kana or a closing mark. Texts in these scripts get their breaks here instead: at the zero-width
// spaces (U+200B) a translator put between phrases, or else between any two characters, never before a
// character that may not start a line nor after one that may not end it.

constexpr uint32_t kZeroWidthSpace = 0x200B;

bool IsCjkWithoutSpaces(uint32_t cp) {
    return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           cp == kZeroWidthSpace;
}

bool MayNotStartLine(uint32_t cp) {
    static constexpr char32_t kMarks[] =
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー、。，．！？」』）〕］｝〉》・：；ゝゞヽヾ々!?),.:;";
    for (char32_t m : kMarks)
        if (m && static_cast<uint32_t>(m) == cp) return true;
    return false;
}

bool MayNotEndLine(uint32_t cp) {
    static constexpr char32_t kMarks[] = U"「『（〔［｛〈《(";
    for (char32_t m : kMarks)
        if (m && static_cast<uint32_t>(m) == cp) return true;
    return false;
}

struct Glyph32 {
    uint32_t cp;
    std::size_t at, len;  // bytes in the text
};

void Decode(std::string_view s, std::vector<Glyph32>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : len == 2 ? c & 0x1F : c;
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({cp, i, std::min(len, s.size() - i)});
        i += len;
    }
}

bool NeedsOwnBreaks(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Lead bytes of U+2000..U+2FFF (E2), U+3000..U+9FFF (E3..E9) and U+F000..U+FFFF (EF).
        if (c >= 0xE2 && c <= 0xEF && i + 2 < s.size()) {
            const uint32_t cp = (c & 0x0F) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6 |
                                (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            if (IsCjkWithoutSpaces(cp)) return true;
        }
    }
    return false;
}

// `value` with a line break at each chosen place and the zero-width spaces left out, into `out`.
void BreakLines(text::Font* f, const std::string& value, int wrapPx, std::string& out) {
    // Kept between calls, with room for long texts, so that a text changing during a run does not allocate.
    static std::vector<Glyph32> glyphs = [] {
        std::vector<Glyph32> g;
        g.reserve(512);
        return g;
    }();
    static std::string line = [] {
        std::string l;
        l.reserve(2048);
        return l;
    }();
    Decode(value, glyphs);
    out.clear();
    auto width = [&](std::size_t from, std::size_t to) {
        line.clear();
        for (std::size_t k = from; k < to; ++k)
            if (glyphs[k].cp != kZeroWidthSpace) line.append(value, glyphs[k].at, glyphs[k].len);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return std::max(0, text::LineWidth(f, line.c_str()));
    };
    auto emit = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            if (glyphs[k].cp != kZeroWidthSpace) out.append(value, glyphs[k].at, glyphs[k].len);
        while (!out.empty() && out.back() == ' ') out.pop_back();
    };
    std::size_t start = 0;
    while (start < glyphs.size()) {
        // One paragraph at a time.
        std::size_t end = start;
        while (end < glyphs.size() && glyphs[end].cp != '\n') ++end;
        bool marked = false;
        for (std::size_t k = start; k < end; ++k) marked |= glyphs[k].cp == kZeroWidthSpace || glyphs[k].cp == ' ';
        // May the line break before glyph k: at a phrase mark, or between two characters the rules let apart?
        auto atMark = [&](std::size_t k) {
            return k >= end || glyphs[k - 1].cp == kZeroWidthSpace || glyphs[k - 1].cp == ' ';
        };
        auto byRules = [&](std::size_t k) {
            return k >= end || (!MayNotStartLine(glyphs[k].cp) && !MayNotEndLine(glyphs[k - 1].cp));
        };
        std::size_t from = start;
        while (from < end) {
            std::size_t phrase = 0, rules = 0, anyFit = 0;
            for (std::size_t k = from + 1; k <= end; ++k) {
                if (width(from, k) > wrapPx) break;
                anyFit = k;
                if (atMark(k)) phrase = k;
                if (byRules(k)) rules = k;
            }
            // A phrase longer than the line breaks by the rules; when nothing fits by them, as much as fits (at
            // least one character).
            std::size_t best = marked && phrase ? phrase : rules;
            if (best == 0) best = anyFit ? anyFit : from + 1;
            emit(from, best);
            from = best;
            while (from < end && (glyphs[from].cp == ' ' || glyphs[from].cp == kZeroWidthSpace)) ++from;
            if (from < end) out.push_back('\n');
        }
        if (end < glyphs.size()) out.push_back('\n');
        start = end + 1;
    }
}

}  // namespace

namespace {

int OutlinePixels(int px) { return std::max(1, px / 16); }

// Scripts written without spaces between words (CJK and after): a line may break between any two characters.
bool BreaksAnywhere(uint32_t cp) { return cp >= 0x2E80; }

// The widest run of characters between spaces and line breaks that may not be broken, in pixels: words of
// scripts that put spaces between words. The library breaks a word that is wider than the line between letters.
int WidestWord(const std::string& value, FontFace font, bool bold, int px) {
    text::Font* f = text::Open(font, bold, px);
    if (!f) return 0;
    if (font == FontFace::Sans && !Covers(f, value))
        if (text::Font* wide = text::Open(FontFace::Cjk, bold, px)) f = wide;
    int widest = 0;
    // Kept between calls: counters change every frame and must not allocate.
    static std::string word = [] {
        std::string w;
        w.reserve(256);
        return w;
    }();
    word.clear();
    auto measure = [&] {
        if (word.empty()) return;
        widest = std::max(widest, text::LineWidth(f, word.c_str()));
        word.clear();
    };
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : len == 2 ? c & 0x1F : c;
        for (std::size_t k = 1; k < len && i + k < value.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(value[i + k]) & 0x3F);
        if (c == ' ' || c == '\n' || c == '\t' || BreaksAnywhere(cp))
            measure();
        else
            word.append(value, i, len);
        i += len;
    }
    measure();
    return widest;
}

// The width of `value` drawn on one line at that size, in pixels, from the font's metrics (no pixels drawn); 0 when
// the font is missing.
int LineWidth(const std::string& value, FontFace font, bool bold, int px) {
    text::Font* f = text::Open(font, bold, px);
    if (!f) return 0;
    if (font == FontFace::Sans && !Covers(f, value))
        if (text::Font* wide = text::Open(FontFace::Cjk, bold, px)) f = wide;
    return std::max(0, text::LineWidth(f, value.c_str()));
}

// The largest size from `lo` to `hi` that fits (fitting gets no easier as the size grows), by halving the range;
// `lo` when none does. `tooWide(size)` rules a size above `lo` out without trying it; `tryAt(size)` draws or lays
// the text out at that size (false: nothing to draw, given up), after which `fits()` judges it.
template <class TooWide, class TryAt, class Fits>
std::optional<int> LargestFit(int lo, int hi, TooWide tooWide, TryAt tryAt, Fits fits) {
    const int least = lo;
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mid > least && tooWide(mid)) {
            hi = mid - 1;
            continue;
        }
        if (!tryAt(mid)) return std::nullopt;
        if (fits()) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// Draws `value` at one pixel size into `g.texture`; false when there is nothing to draw.
bool RasterizeAt(const std::string& value, FontFace font, bool bold, TextAnchor alignment, glm::vec4 outlineColor,
                 glm::vec3 baked, int px, int wrapPx, Texture& target);
int WidestWord(const std::string& value, FontFace font, bool bold, int px);

// A text's sizes in pixels at a canvas scale: the font size asked for, the wrap width (0: no wrapping), the box
// height best fit fits into (0: no best fit) and the smallest size best fit may use.
struct PixelSizes {
    int px, wrapPx, boxPx, minPx;
};
PixelSizes PixelSizesOf(const Text& t, float canvasScale, float wrapWidth, float boxHeight) {
    const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * canvasScale)));
    return {px, t.wrap ? std::max(1, static_cast<int>(std::lround(wrapWidth * canvasScale))) : 0,
            t.bestFit && boxHeight > 0 ? std::max(1, static_cast<int>(std::lround(boxHeight * canvasScale))) : 0,
            std::clamp(static_cast<int>(std::lround(t.minFontSize * canvasScale)), 1, px)};
}

}  // namespace

const Texture* Text::Rasterize(float canvasScale, float wrapWidth, float boxHeight) {
    if (!gpu) gpu = std::make_shared<Gpu>();
    Gpu& g = *gpu;
    // Plain names rather than a structured binding: clang 14 (the sanitizer and browser builds) cannot capture
    // a binding in a lambda.
    const PixelSizes sizes = PixelSizesOf(*this, canvasScale, wrapWidth, boxHeight);
    const int px = sizes.px, wrapPx = sizes.wrapPx, boxPx = sizes.boxPx, minPx = sizes.minPx;
    const bool outlined = outlineColor.a > 0;
    // Without an outline the glyphs are white and the draw colours them, so colour animations cost nothing.
    const glm::vec3 baked = outlined ? glm::vec3(color) : glm::vec3(1);
    const bool same = g.textRevision == rev && g.pixelSize == px && g.wrapPixels == wrapPx && g.font == font &&
                      g.bold == bold && g.alignment == alignment && g.outline == outlineColor &&
                      g.bakedColor == baked && g.boxPixels == boxPx && (boxPx == 0 || g.minPixels == minPx);
    if (same) return g.empty ? nullptr : g.texture.get();

    g.textRevision = rev;
    g.pixelSize = px;
    g.fittedSize = px;
    g.wrapPixels = wrapPx;
    g.boxPixels = boxPx;
    g.minPixels = minPx;
    g.font = font;
    g.bold = bold;
    g.alignment = alignment;
    g.outline = outlineColor;
    g.bakedColor = baked;
    g.empty = true;
    if (value.empty()) return nullptr;

    if (!g.texture) {
        g.texture = std::make_shared<Texture>();
        g.texture->repeat = false;
        g.texture->filter = true;
        // A text that fits its box never needs more pixels than the box has, so its texts can change during a
        // run without allocating.
        if (boxPx > 0) {
            const int margin = 2 * OutlinePixels(px) + 2;
            const int w = (wrap ? wrapPx : static_cast<int>(std::lround(wrapWidth * canvasScale))) + margin;
            g.texture->pixels.reserve(static_cast<std::size_t>(w) * (boxPx + margin) * 4);
        }
    }
    // Sizes that are tried and rejected are drawn into pixels shared by every text, with room for large ones.
    static Texture& scratch = *[] {
        auto* t = new Texture;
        t->pixels.reserve(std::size_t{2} << 20);
        return t;
    }();
    // A text that fits its box is tried in the shared pixels first, so that its own stay within the box.
    Texture* target = boxPx > 0 ? &scratch : g.texture.get();
    // The widest word at a size, measured once per size: the metrics check and the fit check both ask for it.
    int widestSize = 0, widestPixels = 0;
    auto widest = [&](int size) {
        if (size != widestSize) {
            widestPixels = WidestWord(value, font, bold, size);
            widestSize = size;
        }
        return widestPixels;
    };
    auto draw = [&](int size) {
        g.empty = !RasterizeAt(value, font, bold, alignment, outlineColor, baked, size, wrapPx, *target);
        g.fittedSize = size;
        g.outlinePixels = outlined ? OutlinePixels(size) : 0;
        g.widestWord = boxPx > 0 ? widest(size) : 0;
        return !g.empty;
    };
    if (boxPx == 0) return draw(px) ? g.texture.get() : nullptr;

    // Fits when the pixels are no wider than the box (a text without wrapping) and no taller than it. The outline
    // may reach past the box by its own width; a word must fit on a line of its own (breaking it into letters to
    // fit a larger size is no fit).
    const int boxW = wrap ? wrapPx : std::max(1, static_cast<int>(std::lround(wrapWidth * canvasScale)));
    auto fits = [&] {
        const int margin = 2 * g.outlinePixels;
        return target->width <= boxW + margin && target->height <= boxPx + margin && g.widestWord <= boxW;
    };
    // Sizes the font's metrics already rule out are not drawn: a word wider than the box, or a line without breaks
    // wider than the box by more than its outline (with a pixel of room each side, so only sure misses are left).
    const bool oneLine = wrapPx == 0 && value.find('\n') == std::string::npos;
    auto surelyTooWide = [&](int size) {
        if (widest(size) > boxW) return true;
        if (!oneLine) return false;
        const int w = LineWidth(value, font, bold, size);
        return w > boxW + (outlined ? 2 * OutlinePixels(size) : 0) + 2;
    };
    int best = px;
    bool fitsAsAsked = false;
    if (px == minPx || !surelyTooWide(px)) {
        if (!draw(px)) return nullptr;
        fitsAsAsked = fits();
    }
    if (!fitsAsAsked && px > minPx) {
        const std::optional<int> fit = LargestFit(minPx, px - 1, surelyTooWide, draw, fits);
        if (!fit) return nullptr;
        best = *fit;
    }
    if (g.fittedSize != best && !draw(best)) return nullptr;
    // The chosen pixels move to the text's own buffer (reserved for its box at the first draw).
    Texture& own = *g.texture;
    own.width = scratch.width;
    own.height = scratch.height;
    own.pixels.assign(scratch.pixels.begin(), scratch.pixels.end());
    own.MarkChanged();
    return g.texture.get();
}

const TextGlyphs* Text::Glyphs(float canvasScale, float wrapWidth, float boxHeight) {
    if (value.empty()) return nullptr;
    if (!gpu) gpu = std::make_shared<Gpu>();
    Gpu& g = *gpu;
    // Plain names rather than a structured binding: clang 14 (the sanitizer and browser builds) cannot capture
    // a binding in a lambda.
    const PixelSizes sizes = PixelSizesOf(*this, canvasScale, wrapWidth, boxHeight);
    const int px = sizes.px, wrapPx = sizes.wrapPx, boxPx = sizes.boxPx, minPx = sizes.minPx;
    const int boxW = wrap ? wrapPx : std::max(1, static_cast<int>(std::lround(wrapWidth * canvasScale)));
    TextGlyphs& out = g.glyphs;
    const bool same = out.fill.generation == GlyphAtlas::Generation() && g.runRevision == rev && g.runAsked == px &&
                      g.runWrapPixels == wrapPx && g.runFont == font && g.runBold == bold &&
                      g.runAlignment == alignment && g.runBox == boxPx && g.runBoxWidth == boxW &&
                      (boxPx == 0 || g.runMin == minPx) && (g.runOutline.a > 0) == (outlineColor.a > 0);
    if (same) return g.runDrawn ? &out : nullptr;
    g.runRevision = rev;
    g.runAsked = px;
    g.runWrapPixels = wrapPx;
    g.runFont = font;
    g.runBold = bold;
    g.runAlignment = alignment;
    g.runBox = boxPx;
    g.runBoxWidth = boxW;
    g.runMin = minPx;
    g.runOutline = outlineColor;
    g.runDrawn = false;
    out.fill.generation = GlyphAtlas::Generation();
    if (!OneLine(value)) return nullptr;
    const bool outlined = outlineColor.a > 0;
    // Room for every glyph of a text as long as the ones it was made for, so that changes do not allocate.
    const std::size_t room = std::max(value.size(), value.capacity());
    out.fill.glyphs.reserve(room);
    if (outlined) out.ring.glyphs.reserve(room);
    ++layouts;
    auto layOut = [&](int size) {
        text::Font* f = text::Open(font, bold, size);
        if (!f) return false;
        if (font == FontFace::Sans && !Covers(f, value))
            if (text::Font* wide = text::Open(FontFace::Cjk, bold, size)) f = wide;
        if (!GlyphAtlas::Of(f, size).LayOut(value, wrapPx, alignment, out.fill)) return false;
        out.outline = 0;
        out.ring.glyphs.clear();
        out.width = out.fill.width;
        out.height = out.fill.height;
        if (outlined) {
            const int o = OutlinePixels(size);
            if (!GlyphAtlas::Of(f, size, o).Outline(out.fill, out.ring)) return false;
            out.outline = o;
            out.width = out.ring.width;
            out.height = out.ring.height;
        }
        g.runPixelSize = size;
        return true;
    };
    // Too wide for its wrap width, the line would break in two: drawn whole, as the library lays it out.
    if (!layOut(px)) return nullptr;
    if (boxPx > 0) {
        // Best fit as Rasterize() does it: the largest size from `px` down to `minPx` whose line fits the box (one
        // line fits when its words do; a smaller size stays on one line), the outline allowed past it.
        auto fits = [&] { return out.width <= boxW + 2 * out.outline && out.height <= boxPx + 2 * out.outline; };
        if (!fits() && px > minPx) {
            const std::optional<int> best = LargestFit(
                minPx, px - 1, [](int) { return false; }, layOut, fits);
            if (!best || (g.runPixelSize != *best && !layOut(*best))) return nullptr;
        }
    }
    g.runDrawn = true;
    return &out;
}

std::string LinesOf(std::string_view text, FontFace face, bool bold, int pixelSize, int wrapPixels) {
    const std::string value(text);
    text::Font* f = text::Open(face, bold, pixelSize);
    if (!f || wrapPixels <= 0 || !NeedsOwnBreaks(value)) return value;
    std::string out;
    BreakLines(f, value, wrapPixels, out);
    return out;
}

void Text::Prepare() {
    if (!UiLayout::CanvasOf(gameObject())) return;
    const UiPlacement p = UiLayout::Of(gameObject());
    if (!Glyphs(p.canvasScale, p.rect.width, p.rect.height)) Rasterize(p.canvasScale, p.rect.width, p.rect.height);
}

namespace {
// Hidden texts waiting for their pixels, and the frame after which they are made.
struct PendingTexts {
    std::vector<Text*> texts;
    uint64_t dueAfterFrame = 0;
};
PendingTexts& Pending() { return Kept(&PendingTexts::texts, 256); }
}  // namespace

void Text::PrepareSoon() {
    if (pendingPrepare) return;
    PendingTexts& p = Pending();
    // The time is set by the first of a batch, so that a hidden text changing every frame cannot put it off.
    if (p.texts.empty()) p.dueAfterFrame = Time::frameCount + 1;
    p.texts.push_back(this);
    pendingPrepare = true;
}

void Text::PreparePending() {
    PendingTexts& p = Pending();
    if (p.texts.empty() || Time::frameCount <= p.dueAfterFrame) return;
    // Prepare() may not add to the list (it never queues), so the loop sees a list that stays put.
    for (Text* t : p.texts) {
        t->pendingPrepare = false;
        t->Prepare();
    }
    p.texts.clear();
}

void Text::OnDetach() {
    if (!pendingPrepare) return;
    auto& texts = Pending().texts;
    texts.erase(std::remove(texts.begin(), texts.end(), this), texts.end());
    pendingPrepare = false;
}

// However the text goes (destroyed with its scene, or removed before its build finished), it leaves the list.
Text::~Text() { OnDetach(); }

int Text::rasterizedPixelSize() const { return !gpu ? 0 : gpu->runDrawn ? gpu->runPixelSize : gpu->fittedSize; }
int Text::outlinePixels() const { return gpu ? gpu->outlinePixels : 0; }
int Text::widestWordPixels() const { return gpu ? gpu->widestWord : 0; }

namespace {

bool RasterizeAt(const std::string& value, FontFace font, bool bold, TextAnchor alignment, glm::vec4 outlineColor,
                 glm::vec3 baked, int px, int wrapPx, Texture& t) {
    text::Font* f = text::Open(font, bold, px);
    if (!f) return false;
    // Latin text with a stray CJK name in it draws from the wide face rather than showing empty boxes.
    if (font == FontFace::Sans && !Covers(f, value))
        if (text::Font* wide = text::Open(FontFace::Cjk, bold, px)) f = wide;
    ++Text::rasterizations;
    const bool outlined = outlineColor.a > 0;
    if (!outlined && OneLine(value) && ComposeLine(f, px, value, wrapPx, alignment, t)) return true;
    static std::string broken = [] {
        std::string b;
        b.reserve(2048);
        return b;
    }();
    const std::string* lines = &value;
    if (wrapPx > 0 && NeedsOwnBreaks(value)) {
        BreakLines(f, value, wrapPx, broken);
        lines = &broken;
    }
    return text::RenderLines(f, *lines, baked, wrapPx, alignment, outlined ? OutlinePixels(px) : 0,
                             glm::vec3(outlineColor), t);
}

// The object's names from its canvas down.
std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* p = go.transform().parent(); p; p = p->parent()) {
        path = p->gameObject().name + "/" + path;
        if (p->gameObject().GetComponent<Canvas>()) break;
    }
    return path;
}

void CheckText(Text& text, float canvasScale, float tolerance, std::vector<TextOverflow>& out) {
    const UiPlacement p = UiLayout::Of(text.gameObject());
    const Rect& r = p.rect;
    const Texture* tex = text.Rasterize(canvasScale, r.width, r.height);
    if (!tex || tex->width <= 0 || tex->height <= 0) return;
    // The outline reaches past the glyphs by its width on each side; that much may overhang the box.
    const float outline = 2.f * text.outlinePixels();
    // A word broken into letters counts as wider than the box.
    const float w = std::max(tex->width - outline, static_cast<float>(text.widestWordPixels())) / canvasScale;
    const float h = (tex->height - outline) / canvasScale;
    if (w > r.width + tolerance || h > r.height + tolerance)
        out.push_back({&text, PathOf(text.gameObject()), w, h, r.width, r.height});
}

void Walk(const GameObject& go, float canvasScale, float tolerance, bool activeOnly, std::vector<TextOverflow>& out) {
    if (activeOnly && !go.activeSelf()) return;
    for (auto& c : go.allComponents())
        if (auto* t = dynamic_cast<Text*>(c.get()); t && t->enabled && !c->destroyed())
            CheckText(*t, canvasScale, tolerance, out);
    const Transform& tr = go.transform();
    for (std::size_t i = 0; i < tr.childCount(); ++i)
        Walk(tr.GetChild(i).gameObject(), canvasScale, tolerance, activeOnly, out);
}

}  // namespace

std::vector<TextOverflow> FindTextOverflows(float canvasScale, float tolerance) {
    std::vector<TextOverflow> out;
    for (Canvas* c : Canvas::All())
        if (c->enabled && c->gameObject().activeInHierarchy()) Walk(c->gameObject(), canvasScale, tolerance, true, out);
    return out;
}

std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float canvasScale, float tolerance) {
    std::vector<TextOverflow> out;
    Walk(root, canvasScale, tolerance, false, out);
    return out;
}

void text::ForgetGlyphs() { GlyphAtlas::ForgetAll(); }

}  // namespace vx
