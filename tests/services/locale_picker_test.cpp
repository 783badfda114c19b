// The language picker on a settings-like screen: where it starts, its ends, and applying a language, which
// refreshes every localized text (shown or hidden) and switches fonts at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "scenes/LanguagePickerBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/ChooseLanguage.h"
#include "services/FontChooser.h"
#include "services/Locale.h"
#include "services/Localize.h"
#include "services/LocalizeBase.h"
#include "support/SceneHarness.h"

namespace vx::test {
namespace {

using U = UiBuilder;

// A screen with the picker, a shown label and a label on a hidden panel.
void BuildPickerScreen(Scene&) {
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    U::Label("shownLabel", &canvas.transform(), U::kCenter, {0, 600}, {900, 120}, "tapToStart", 80);
    auto& hidden = U::Stretched("hiddenPanel", &canvas.transform());
    U::Label("hiddenLabel", &hidden.transform(), U::kCenter, {0, 0}, {900, 120}, "paused", 80);
    hidden.SetActive(false);
    LanguagePickerBuilder::Build(&canvas.transform(), U::kCenter, {0, -300});
}

// Starts a process's first screen on a device whose locale is `env`, with `stored` as the saved choice if any.
class PickerScreen {
public:
    PickerScreen(const char* env, std::optional<SystemLanguage> stored = std::nullopt)
        : harness(SceneHarness::Empty()) {
        previous = std::getenv("LANG") ? std::getenv("LANG") : "";
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", env, 1);
        Application::languageOverride.reset();
        if (stored) PlayerPrefs::SetInt("locale", static_cast<int>(*stored));
        SceneManager::Register("Picker", BuildPickerScreen);
        harness.Load("Picker");
        harness.Step();
    }
    ~PickerScreen() { ::setenv("LANG", previous.c_str(), 1); }

    ChooseLanguage& picker() { return *ChooseLanguage::instance; }
    Text& TextOf(std::string_view name) { return *harness.Find(name).GetComponent<Text>(); }
    GameObject& HiddenPanel() { return harness.Find("Canvas").transform().Find("hiddenPanel")->gameObject(); }
    Text& Hidden() { return *HiddenPanel().transform().Find("hiddenLabel")->gameObject().GetComponent<Text>(); }
    std::string Value(std::string_view key) { return std::string(LocalizeBase::GetLocalizedString(key)); }

    SceneHarness harness;

private:
    std::string previous;
};

TEST(LanguagePicker, StartsAtTheLanguageInUse) {
    struct Case {
        const char* env;
        std::optional<SystemLanguage> stored;
        int index;
        const char* shown;
        int storedAfter;
    } cases[] = {
        {"ko_KR.UTF-8", std::nullopt, 5, "한국어", 23},
        {"ko_KR.UTF-8", SystemLanguage::Turkish, 9, "Türkçe", 37},
        // No file for Dutch: English is loaded, Dutch is stored, and the picker shows English, as the texts are.
        {"nl_NL.UTF-8", std::nullopt, 1, "English", 9},
    };
    for (const Case& c : cases) {
        PickerScreen screen(c.env, c.stored);
        EXPECT_EQ(screen.picker().currentLanguage, c.index) << c.env;
        EXPECT_EQ(screen.TextOf("languageText").text(), c.shown);
        EXPECT_EQ(PlayerPrefs::GetInt("locale", -1), c.storedAfter);
        EXPECT_EQ(screen.picker().systemLanguages, ChooseLanguage::kLanguages);
    }
}

TEST(LanguagePicker, ArrowsStopAtBothEnds) {
    PickerScreen screen("de_DE.UTF-8");
    ChooseLanguage& p = screen.picker();
    screen.harness.Tap("previousLanguageButton");
    EXPECT_EQ(p.currentLanguage, 0);
    EXPECT_EQ(screen.TextOf("languageText").text(), "Deutsch");
    for (int i = 0; i < 12; ++i) screen.harness.Tap("nextLanguageButton");
    EXPECT_EQ(p.currentLanguage, 9) << "no wrap from Turkish to German";
    EXPECT_EQ(screen.TextOf("languageText").text(), "Türkçe");
    screen.harness.Tap("previousLanguageButton");
    EXPECT_EQ(screen.TextOf("languageText").text(), "Français");
    // Stepping only shows a name; nothing is applied or stored.
    EXPECT_EQ(Locale::loadedLanguage(), SystemLanguage::German);
    EXPECT_EQ(PlayerPrefs::GetInt("locale"), 15);
}

TEST(LanguagePicker, ApplyingSwitchesEveryTextAndFontAtOnceAndStoresTheChoice) {
    PickerScreen screen("en_US.UTF-8");
    ChooseLanguage& p = screen.picker();
    int applied = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&applied};
    p.OnApply.Add(&counter, &Counter::Hit);
    Text& shown = screen.TextOf("shownLabel");
    EXPECT_EQ(shown.text(), screen.Value("tapToStart"));
    EXPECT_EQ(shown.font, FontFace::Cjk) << "English draws with fonts[1]";

    struct Step {
        int index;
        SystemLanguage language;
        FontFace font;
    };
    for (Step s : {Step{0, SystemLanguage::German, FontFace::Sans}, Step{2, SystemLanguage::Russian, FontFace::Cjk},
                   Step{5, SystemLanguage::Korean, FontFace::Cjk}, Step{8, SystemLanguage::French, FontFace::Sans}}) {
        while (p.currentLanguage < s.index) screen.harness.Tap("nextLanguageButton");
        while (p.currentLanguage > s.index) screen.harness.Tap("previousLanguageButton");
        const int before = applied;
        screen.harness.Tap("applyLanguageButton");
        EXPECT_EQ(applied, before + 1);
        EXPECT_EQ(Locale::loadedLanguage(), s.language);
        EXPECT_EQ(PlayerPrefs::GetInt("locale"), static_cast<int>(s.language));
        // Shown and hidden texts alike, in the same frame.
        EXPECT_EQ(shown.text(), screen.Value("tapToStart"));
        EXPECT_EQ(screen.Hidden().text(), screen.Value("paused"));
        EXPECT_EQ(shown.font, s.font);
        EXPECT_EQ(screen.TextOf("Text").text(), screen.Value("apply")) << "the apply button's own label";
    }
    EXPECT_EQ(shown.text(), "TOUCHE POUR COMMENCER");

    // A text whose font chooser was off during a change gets the new font when it is shown again.
    screen.HiddenPanel().SetActive(true);
    screen.harness.Step();
    EXPECT_EQ(screen.Hidden().font, FontFace::Sans);
    screen.HiddenPanel().SetActive(false);
    p.currentLanguage = 6;
    p.Apply();
    EXPECT_EQ(screen.Hidden().text(), screen.Value("paused"));
    screen.HiddenPanel().SetActive(true);
    EXPECT_EQ(screen.Hidden().font, FontFace::Cjk);
    p.OnApply.Remove(&counter, &Counter::Hit);
}

}  // namespace
}  // namespace vx::test
