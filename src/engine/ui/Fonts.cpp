#include "engine/ui/Fonts.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/FontCache.h"

namespace vx {

namespace {
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct State {
    std::string paths[2][2] = {{kSans, kSansBold}, {kCjk, kCjk}};
    // Open fonts by face, style and pixel size. A flat list with room to spare: a text shrinking to fit opens a
    // few more sizes during a run, and that must not allocate.
    using Key = std::tuple<int, bool, int>;
    std::vector<std::pair<Key, TTF_Font*>> open;
    std::set<std::string> reported;  // files already logged as missing
    bool ttfReady = false;
    bool ttfFailed = false;
};

State& S() {
    static auto* s = [] {
        auto* state = new State;
        state->open.reserve(256);
        return state;
    }();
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
    if (!EnsureTtf()) return nullptr;
    State& s = S();
    const auto key = std::make_tuple(Index(face), bold, pixelSize);
    for (const auto& [k, f] : s.open)
        if (k == key) return f;
    const std::string& path = Fonts::Path(face, bold);
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        if (s.reported.insert(path).second)
            Log::Error("font '{}' could not be opened ({}); texts in it are not drawn", path, TTF_GetError());
        // Remember the failure so that every frame does not try the disk again.
        s.open.emplace_back(key, nullptr);
        return nullptr;
    }
    // The CJK face has no bold file: embolden the regular one.
    if (bold && face == FontFace::Cjk) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    s.open.emplace_back(key, font);
    return font;
}

void FontCache::CloseFace(FontFace face, bool bold) {
    ForgetGlyphs();
    State& s = S();
    std::erase_if(s.open, [&](const auto& entry) {
        if (std::get<0>(entry.first) != Index(face) || std::get<1>(entry.first) != bold) return false;
        if (entry.second) TTF_CloseFont(entry.second);
        return true;
    });
    s.reported.erase(Fonts::Path(face, bold));
}

void FontCache::CloseAll() {
    ForgetGlyphs();
    State& s = S();
    for (auto& [k, f] : s.open)
        if (f) TTF_CloseFont(f);
    s.open.clear();
    s.reported.clear();
}

}  // namespace vx
