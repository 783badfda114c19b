#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Graphic.h"

namespace vx {

// What the current pixels were made from; a draw compares against it and rasterises only on a difference.
struct Text::Gpu {
    std::shared_ptr<Texture> texture;
    uint64_t textRevision = 0;
    int pixelSize = 0;
    int wrapPixels = 0;
    FontFace font = FontFace::Sans;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    glm::vec4 outline{0};
    glm::vec3 bakedColor{1};
    bool empty = true;  // nothing to draw with these settings
};

void Text::SetText(std::string_view t) {
    if (t == value) return;
    value.assign(t);
    ++rev;
}

namespace {
int WrappedAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_CENTER;
    }
}

SDL_Color ToSdl(glm::vec3 c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), 255};
}

// Whether every character beyond ASCII has a glyph in the font (UTF-8 decoded; malformed bytes are skipped).
bool Covers(TTF_Font* font, const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        Uint32 cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        if (len > 1 && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

SDL_Surface* RenderLines(TTF_Font* font, const std::string& s, SDL_Color color, int wrap) {
    // The wrapped renderer also breaks at newlines; with a wrap of 0 it breaks only there.
    return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), color, static_cast<Uint32>(std::max(0, wrap)));
}
}  // namespace

const Texture* Text::Rasterize(float canvasScale, float wrapWidth) {
    if (!gpu) gpu = std::make_shared<Gpu>();
    Gpu& g = *gpu;
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * canvasScale)));
    const int wrapPx = wrap ? std::max(1, static_cast<int>(std::lround(wrapWidth * canvasScale))) : 0;
    const bool outlined = outlineColor.a > 0;
    // Without an outline the glyphs are white and the draw colours them, so colour animations cost nothing.
    const glm::vec3 baked = outlined ? glm::vec3(color) : glm::vec3(1);
    const bool same = g.textRevision == rev && g.pixelSize == px && g.wrapPixels == wrapPx && g.font == font &&
                      g.bold == bold && g.alignment == alignment && g.outline == outlineColor && g.bakedColor == baked;
    if (same) return g.empty ? nullptr : g.texture.get();

    g.textRevision = rev;
    g.pixelSize = px;
    g.wrapPixels = wrapPx;
    g.font = font;
    g.bold = bold;
    g.alignment = alignment;
    g.outline = outlineColor;
    g.bakedColor = baked;
    g.empty = true;
    if (value.empty()) return nullptr;

    TTF_Font* f = FontCache::Get(font, bold, px);
    if (!f) return nullptr;
    // Latin text with a stray CJK name in it draws from the wide face rather than showing empty boxes.
    if (font == FontFace::Sans && !Covers(f, value))
        if (TTF_Font* wide = FontCache::Get(FontFace::Cjk, bold, px)) f = wide;
    ++rasterizations;
    TTF_SetFontWrappedAlign(f, WrappedAlign(alignment));
    SDL_Surface* glyphs = RenderLines(f, value, ToSdl(baked), wrapPx);
    if (!glyphs) {
        Log::Warn("text '{}' could not be rasterised: {}", value.substr(0, 40), TTF_GetError());
        return nullptr;
    }
    SDL_Surface* result = glyphs;
    if (outlined) {
        const int o = std::max(1, px / 16);
        TTF_SetFontOutline(f, o);
        SDL_Surface* ring = RenderLines(f, value, ToSdl(glm::vec3(outlineColor)), wrapPx > 0 ? wrapPx + 2 * o : 0);
        TTF_SetFontOutline(f, 0);
        if (ring) {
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
        return nullptr;
    }
    if (!g.texture) {
        g.texture = std::make_shared<Texture>();
        g.texture->repeat = false;
        g.texture->filter = true;
    }
    Texture& t = *g.texture;
    t.width = rgba->w;
    t.height = rgba->h;
    t.pixels.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < t.height; ++y)
        std::memcpy(t.pixels.data() + static_cast<std::size_t>(y) * t.width * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(t.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    t.MarkChanged();
    g.empty = false;
    return g.texture.get();
}

}  // namespace vx
