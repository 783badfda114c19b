#include "engine/ui/Fonts.h"

#include <set>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/ui/FontCache.h"

namespace vx {

namespace {
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct State {
    std::string paths[2][2] = {{kSans, kSansBold}, {kCjk, kCjk}};
    // The open font of each face and style, and the pixel size it is set to.
    struct Open {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        bool failed = false;      // remembered, so that every frame does not try the disk again
        bool sizeFailed = false;  // a size was refused (logged once)
    };
    Open open[2][2];
    std::set<std::string> reported;  // files already logged as missing
    bool ttfReady = false;
    bool ttfFailed = false;
};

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
}  // namespace

const std::string& Fonts::Path(FontFace face, bool bold) { return S().paths[Index(face)][bold ? 1 : 0]; }

void Fonts::SetPath(FontFace face, bool bold, std::string path) {
    FontCache::CloseFace(face, bold);
    S().paths[Index(face)][bold ? 1 : 0] = std::move(path);
}

void Fonts::ResetPaths() {
    for (FontFace f : {FontFace::Sans, FontFace::Cjk})
        for (bool b : {false, true}) FontCache::CloseFace(f, b);
    State& s = S();
    s.paths[0][0] = kSans;
    s.paths[0][1] = kSansBold;
    s.paths[1][0] = kCjk;
    s.paths[1][1] = kCjk;
}

bool Fonts::Available(FontFace face, bool bold) { return FontCache::Get(face, bold, 16) != nullptr; }

void Fonts::Shutdown() {
    FontCache::CloseAll();
    State& s = S();
    if (s.ttfReady) TTF_Quit();
    s.ttfReady = false;
    s.ttfFailed = false;
}

TTF_Font* FontCache::Get(FontFace face, bool bold, int pixelSize) {
    // No size to draw at: nothing to open (and no reason to give up on the face).
    if (pixelSize <= 0 || !EnsureTtf()) return nullptr;
    State::Open& o = S().open[Index(face)][bold ? 1 : 0];
    if (o.failed) return nullptr;
    if (o.font) {
        if (o.pixelSize == pixelSize) return o.font;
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

void FontCache::CloseFace(FontFace face, bool bold) {
    ForgetGlyphs();
    State::Open& o = S().open[Index(face)][bold ? 1 : 0];
    if (o.font) TTF_CloseFont(o.font);
    o = {};
    S().reported.erase(Fonts::Path(face, bold));
}

void FontCache::CloseAll() {
    ForgetGlyphs();
    for (auto& byStyle : S().open)
        for (State::Open& o : byStyle) {
            if (o.font) TTF_CloseFont(o.font);
            o = {};
        }
    S().reported.clear();
}

}  // namespace vx
