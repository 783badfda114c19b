// The ten language files as shipped: each holds exactly the keys the game uses, once each, is clean UTF-8, and
// every character of every value has a glyph in the font its language is drawn with.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/sdl_ttf/FontCache.h"
#include "scenes/SceneRegistry.h"
#include "services/ChooseLanguage.h"
#include "services/FontChooser.h"
#include "services/Locale.h"
#include "services/LocaleKeys.h"
#include "services/Localize.h"
#include "services/QuestInfo.h"

namespace vx::test {
namespace {

const std::filesystem::path kAssets = VX_SOURCE_ASSETS;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string FileOf(SystemLanguage language) {
    return ReadFile(kAssets / "localization" / (std::string(SystemLanguageName(language)) + ".txt"));
}

std::vector<uint32_t> Codepoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = n == 4 ? c & 0x07 : n == 3 ? c & 0x0F : n == 2 ? c & 0x1F : c;
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

TEST(LanguageFiles, EachHoldsEveryKeyOfTheGameOnceAndNothingElse) {
    std::set<std::string_view> listed;
    for (std::string_view key : Locale::GameKeys()) EXPECT_TRUE(listed.emplace(key).second) << "listed twice: " << key;
    EXPECT_TRUE(listed.contains("mapSkyRocks")) << "the maps' titles are keys of the game";
    for (SystemLanguage language : ChooseLanguage::kLanguages) {
        const std::string name(SystemLanguageName(language));
        const std::string text = FileOf(language);
        ASSERT_FALSE(text.empty()) << name << ".txt is missing";
        EXPECT_EQ(Locale::Damage(text), "") << name;
        const Locale::Parsed parsed = Locale::Parse(text);
        EXPECT_TRUE(parsed.repeatedKeys.empty()) << name << " repeats " << parsed.repeatedKeys.front();
        for (const auto& [key, value] : parsed.pairs) EXPECT_FALSE(value.empty()) << name << ": " << key;
        const Locale::KeyCheck check = Locale::CheckKeys(parsed);
        for (const std::string& key : check.unknown)
            ADD_FAILURE() << name << " has the key '" << key << "' that nothing uses";
        for (const std::string& key : check.missing) ADD_FAILURE() << name << " lacks the key '" << key << "'";
    }
}

// The list is the game's: every key in it is used by the code (a key literal in src/), at least for the screens
// that exist (the maps' titles are not in it: they follow the list of maps); and every key that quest data hands
// out at run time is in it.
TEST(LanguageFiles, TheKeyListIsWhatTheCodeUses) {
    SceneManager::ClearRegistry();
    RegisterAllScenes();
    std::string sources;
    const std::filesystem::path src = kAssets.parent_path() / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if ((ext == ".cpp" || ext == ".h") && entry.path().filename() != "LocaleKeys.h")
            sources += ReadFile(entry.path());
    }
    for (const LocaleKeyEntry& e : kLocaleKeys) {
        if (!e.scene.empty() && !SceneManager::Exists(std::string(e.scene))) continue;
        EXPECT_NE(sources.find("\"" + std::string(e.key) + "\""), std::string::npos)
            << "nothing in src/ uses the key '" << e.key << "'";
    }
    for (int t = 0; t < kQuestTextCount; ++t)
        EXPECT_TRUE(LocaleKey::Find(QuestTextKey(static_cast<QuestText>(t)))) << "quest text " << t;
    for (auto type : {QuestInfo::Type::Turn360, QuestInfo::Type::WallTap, QuestInfo::Type::Ball,
                      QuestInfo::Type::Scores, QuestInfo::Type::Ads})
        EXPECT_TRUE(LocaleKey::Find(QuestTypeKey(type))) << "quest type " << static_cast<int>(type);
    SceneManager::ClearRegistry();
}

// Each value, as a label shows it, drawn with the font the font chooser gives its language, regular and bold.
TEST(LanguageFiles, EveryCharacterHasAGlyphInItsLanguagesFont) {
    ASSERT_TRUE(Fonts::Available(FontFace::Sans) && Fonts::Available(FontFace::Cjk))
        << "fonts-dejavu-core and fonts-wqy-microhei are needed";
    std::string shown;
    for (SystemLanguage language : ChooseLanguage::kLanguages) {
        const FontFace face = FontChooser::FontIndex(language) == 0 ? FontFace::Sans : FontFace::Cjk;
        for (bool bold : {false, true}) {
            TTF_Font* font = FontCache::Get(face, bold, 32);
            ASSERT_NE(font, nullptr);
            for (const auto& [key, value] : Locale::Parse(FileOf(language)).pairs) {
                Localize::Format(value, 3, language, shown);
                for (uint32_t cp : Codepoints(shown)) {
                    if (cp == '\n') continue;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << SystemLanguageName(language) << " " << key << ": U+"
                                                                 << std::hex << cp << " in \"" << shown << "\"";
                }
                Text text;
                text.font = face;
                text.bold = bold;
                text.SetText(shown);
                const Texture* pixels = text.Rasterize(1, 2000);
                ASSERT_NE(pixels, nullptr) << key;
                EXPECT_GT(pixels->width, 0);
            }
        }
    }
    // The symbols some labels draw in DejaVu whatever the language.
    TTF_Font* sans = FontCache::Get(FontFace::Sans, true, 32);
    for (uint32_t cp : {0x2605u, 0x2665u, 0x25B6u, 0x25C0u}) EXPECT_TRUE(TTF_GlyphIsProvided32(sans, cp)) << cp;
}

// A quest for one 360 reads as words ("Do one 360 spin", not "Do 1 360 spin"); other counts take the general value
// with its plural form (Russian's 21 takes the singular, not the word for one).
TEST(LanguageFiles, ATextForExactlyOneNumberWinsOverTheGeneralOne) {
    struct Case {
        SystemLanguage language;
        int number;
        const char* shown;
    } cases[] = {
        {SystemLanguage::English, 1, "Do one 360 spin"},
        {SystemLanguage::English, 2, "Do 2 360 spins"},
        {SystemLanguage::Russian, 1, "Сделай один разворот на 360"},
        {SystemLanguage::Russian, 21, "Сделай 21 разворот на 360"},
        {SystemLanguage::Japanese, 1, "360回転を1回しよう"},
    };
    std::string scratch, out;
    for (const Case& c : cases) {
        Locale::SetCurrentLanguage(SystemLanguageName(c.language));
        const auto value = Localize::Find("make360", c.number, scratch);
        ASSERT_TRUE(value) << c.shown;
        Localize::Format(*value, c.number, c.language, out);
        EXPECT_EQ(out, c.shown);
    }
}

// One word for one action: the race's hint and the first tutorial both say to hold a side, in every language.
TEST(LanguageFiles, TheSteerHintAndTheFirstTutorialNameTheSameAction) {
    // The word for holding a side, as the hint (in capitals) and the tutorial (in a sentence) write it.
    struct Word {
        SystemLanguage language;
        const char* hint;
        const char* tutorial;
    } words[] = {
        {SystemLanguage::English, "HOLD", "Hold"},           {SystemLanguage::German, "HALTE", "Halte"},
        {SystemLanguage::Russian, "УДЕРЖИВАЙ", "Удерживай"}, {SystemLanguage::Indonesian, "TAHAN", "Tahan"},
        {SystemLanguage::Spanish, "MANTÉN", "Mantén"},       {SystemLanguage::Korean, "누르고 있", "누르고 있"},
        {SystemLanguage::Japanese, "長押し", "長押し"},      {SystemLanguage::Portuguese, "SEGURE", "Segure"},
        {SystemLanguage::French, "MAINTIENS", "Maintiens"},  {SystemLanguage::Turkish, "BASILI TUT", "basılı tut"},
    };
    for (const Word& w : words) {
        Locale::SetCurrentLanguage(SystemLanguageName(w.language));
        const std::string hint(Locale::Find("steerHint").value_or(""));
        const std::string tutorial(Locale::Find("tutorial1").value_or(""));
        EXPECT_NE(hint.find(w.hint), std::string::npos) << hint;
        EXPECT_NE(tutorial.find(w.tutorial), std::string::npos) << tutorial;
    }
}

}  // namespace
}  // namespace vx::test
