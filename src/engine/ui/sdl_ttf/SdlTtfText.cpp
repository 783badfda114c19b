// The text backend on SDL_ttf: opens the faces, measures and draws glyphs and whole texts.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/TextBackend.h"
#include "engine/ui/sdl_ttf/FontCache.h"

namespace vx {

namespace {
// All mutable state of this backend: one font slot per face and style, plus whether SDL_ttf has
// been started.
struct State {
    // The open font of each face and style, and the pixel size it is set to.
    struct Open {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        bool failed = false;      // remembered, so that every frame does not try the disk again
        bool sizeFailed = false;  // a size was refused (logged once)
    };
    // Indexed by Index(face), then 1 for bold and 0 for regular, so each face and style pair has
    // its own slot.
    Open open[2][2];
    std::set<std::string> reported;  // files already logged as missing
    // Both flags false means SDL_ttf has not been tried yet. EnsureTtf sets one of them, and
    // Shutdown clears both so that a later Get starts the library again.
    bool ttfReady = false;
    bool ttfFailed = false;
};

// Created on first use and never deleted, so no destructor touches the fonts at process exit; they
// close through CloseFace, CloseAll or Shutdown.
State& S() {
    static auto* s = new State;
    return *s;
}

int Index(FontFace f) { return f == FontFace::Cjk ? 1 : 0; }

bool EnsureTtf() {
    State& s = S();
    if (s.ttfReady) return true;
    if (s.ttfFailed) return false;
    if (TTF_Init() != 0) {
        s.ttfFailed = true;
        Log::Error("text rendering unavailable: {}", TTF_GetError());
        return false;
    }
    s.ttfReady = true;
    return true;
}

TTF_Font* Ttf(text::Font* f) { return reinterpret_cast<TTF_Font*>(f); }

// Marks this thread as inside SDL_ttf and FreeType for as long as it lives.
thread_local int insideDepth = 0;
// A count rather than a flag, so the end of a nested guard does not clear the mark of the outer
// one. Copying is deleted because a copy would decrement without having incremented.
struct Inside {
    Inside() { ++insideDepth; }
    ~Inside() { --insideDepth; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;
};

// Only the horizontal part of the anchor matters here, for lines of unequal width within one
// image; the vertical part has no effect on the pixels.
int WrappedAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

// Clamps each channel and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. Alpha is
// fixed at 255, so a text's own transparency has to be applied when its quad is drawn.
SDL_Color ToSdl(glm::vec3 c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), 255};
}

// Returns null on failure; otherwise the caller frees the surface. A negative wrap is raised to 0,
// since the cast to unsigned would turn it into a huge width.
SDL_Surface* Wrapped(TTF_Font* font, const std::string& s, SDL_Color color, int wrap) {
    // The wrapped renderer also breaks at newlines; with a wrap of 0 it breaks only there.
    return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), color, static_cast<Uint32>(std::max(0, wrap)));
}
}  // namespace

TTF_Font* FontCache::Get(FontFace face, bool bold, int pixelSize) {
    const Inside inside;
    // No size to draw at: nothing to open (and no reason to give up on the face).
    if (pixelSize <= 0 || !EnsureTtf()) return nullptr;
    State::Open& o = S().open[Index(face)][bold ? 1 : 0];
    if (o.failed) return nullptr;
    if (o.font) {
        if (o.pixelSize == pixelSize) return o.font;
        // A refused size does not set `failed`: the font stays open and later calls may still
        // succeed at another size.
        if (TTF_SetFontSize(o.font, pixelSize) != 0) {
            if (!o.sizeFailed)
                Log::Warn("font size {} could not be set ({}); texts at that size are not drawn", pixelSize,
                          TTF_GetError());
            o.sizeFailed = true;
            // The font's size is unknown now: the next use sets it again.
            o.pixelSize = 0;
            return nullptr;
        }
        o.pixelSize = pixelSize;
        return o.font;
    }
    const std::string& path = Fonts::Path(face, bold);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        // insert().second is true only for a path not yet in the set, so two slots that share a
        // file log it once.
        if (S().reported.insert(path).second)
            Log::Error("font '{}' could not be opened ({}); texts in it are not drawn", path, TTF_GetError());
        o.failed = true;
        return nullptr;
    }
    // The CJK face has no bold file: embolden the regular one.
    if (bold && face == FontFace::Cjk) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    o.font = font;
    o.pixelSize = pixelSize;
    return font;
}

// Every handle given out for this face and style is invalid afterwards. Resetting the slot also
// clears `failed`, and erasing the path lets a new failure be logged, so the next Get tries the
// disk afresh.
void FontCache::CloseFace(FontFace face, bool bold) {
    text::ForgetGlyphs();
    State::Open& o = S().open[Index(face)][bold ? 1 : 0];
    if (o.font) TTF_CloseFont(o.font);
    o = {};
    S().reported.erase(Fonts::Path(face, bold));
}

void FontCache::CloseAll() {
    text::ForgetGlyphs();
    for (auto& byStyle : S().open)
        for (State::Open& o : byStyle) {
            if (o.font) TTF_CloseFont(o.font);
            o = {};
        }
    S().reported.clear();
}

void FontCache::Shutdown() {
    const Inside inside;
    // Fonts must close while SDL_ttf is still running, hence before TTF_Quit.
    CloseAll();
    State& s = S();
    if (s.ttfReady) TTF_Quit();
    s.ttfReady = false;
    s.ttfFailed = false;
}

namespace text {

Font* Open(FontFace face, bool bold, int pixelSize) {
    return reinterpret_cast<Font*>(FontCache::Get(face, bold, pixelSize));
}
void CloseFace(FontFace face, bool bold) { FontCache::CloseFace(face, bold); }
void CloseAll() { FontCache::CloseAll(); }
void Shutdown() { FontCache::Shutdown(); }

bool InsideLibrary() { return insideDepth > 0; }

// The outline stays on the shared font after this call, so it also affects whoever gets the same
// face and style next.
void SetOutline(Font* font, int pixels) {
    const Inside inside;
    // Setting it empties the library's glyph cache: only on a change.
    if (TTF_GetFontOutline(Ttf(font)) != pixels) TTF_SetFontOutline(Ttf(font), pixels);
}

bool Provides(Font* font, uint32_t codepoint) {
    const Inside inside;
    return TTF_GlyphIsProvided32(Ttf(font), codepoint) != 0;
}

// Width in pixels at the font's current size, or -1 when the library cannot measure the string.
int LineWidth(Font* font, const char* utf8) {
    const Inside inside;
    int w = 0, h = 0;
    return TTF_SizeUTF8(Ttf(font), utf8, &w, &h) == 0 ? w : -1;
}

int LineSkip(Font* font) {
    const Inside inside;
    return TTF_FontLineSkip(Ttf(font));
}

// Fills `g` only once the glyph has been drawn and converted; on false it is untouched. With a
// null `g.alpha` only the measurements are written.
bool RenderGlyph(Font* font, uint32_t cp, GlyphImage& g) {
    const Inside inside;
    TTF_Font* f = Ttf(font);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(f, cp) || TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
        return false;
    // Drawn in opaque white, because only the alpha channel is kept and the colour comes later.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    g.width = rgba->w;
    g.height = rgba->h;
    // A glyph reaching left of its pen position is drawn shifted right inside its own image.
    g.offsetX = std::min(0, minx);
    g.right = maxx;
    // The library reports whole pixels; this stores sixty-fourths of a pixel, so an advance of 10
    // becomes 640.
    g.advance = advance * 64;
    if (g.alpha) {
        g.alpha->resize(static_cast<std::size_t>(g.width) * g.height);
        SDL_LockSurface(rgba);
        for (int y = 0; y < g.height; ++y) {
            // Surface rows are `pitch` bytes apart and may be padded, while `g.alpha` is packed at
            // one byte per pixel. RGBA32 puts alpha in the fourth byte on any byte order.
            const auto* row =
                static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
            for (int x = 0; x < g.width; ++x) (*g.alpha)[static_cast<std::size_t>(y) * g.width + x] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return true;
}

// Expects a font without an outline, since the first pass draws with whatever is set. The texture
// is written only after every step that can fail, so on false it keeps its old contents.
bool RenderLines(Font* font, const std::string& lines, glm::vec3 color, int wrapPx, TextAnchor alignment,
                 int outlinePixels, glm::vec3 outlineColor, Texture& t) {
    const Inside inside;
    TTF_Font* f = Ttf(font);
    TTF_SetFontWrappedAlign(f, WrappedAlign(alignment));
    SDL_Surface* glyphs = Wrapped(f, lines, ToSdl(color), wrapPx);
    if (!glyphs) {
        Log::Warn("text '{}' could not be rasterised: {}", lines.substr(0, 40), TTF_GetError());
        return false;
    }
    SDL_Surface* result = glyphs;
    if (outlinePixels > 0) {
        const int o = outlinePixels;
        TTF_SetFontOutline(f, o);
        // The outline adds `o` pixels on each side, so the limit grows by the same amount to keep
        // the line breaks matching: 300 with an outline of 3 becomes 306. A wrap of 0 stays 0, as
        // widening it would switch wrapping on.
        SDL_Surface* ring = Wrapped(f, lines, ToSdl(outlineColor), wrapPx > 0 ? wrapPx + 2 * o : 0);
        // Reset even when the ring failed, because the font is shared. Without a ring the plain
        // glyphs are used alone.
        TTF_SetFontOutline(f, 0);
        if (ring) {
            // Blending lets the ring show through the transparent pixels of the glyph image, which
            // starts `o` pixels in from the ring's top-left.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_Rect at{o, o, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, ring, &at);
            SDL_FreeSurface(glyphs);
            result = ring;
        }
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(result, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(result);
    if (!rgba) {
        Log::Warn("text pixels could not be converted: {}", SDL_GetError());
        return false;
    }
    t.width = rgba->w;
    t.height = rgba->h;
    // Four bytes per pixel with no row padding, so rows are copied one by one: a width of 5 takes
    // 20 bytes, whatever the surface's pitch.
    t.pixels.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < t.height; ++y)
        std::memcpy(t.pixels.data() + static_cast<std::size_t>(y) * t.width * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(t.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    t.MarkChanged();
    return true;
}

}  // namespace text
}  // namespace vx
