// The settings and credits screens: sound, graphics quality, the frame meter, the links, the reset and the ways
// back.
#include "engine/Application.h"
#include "engine/render/Renderer.h"
#include "menu_fixture.h"
#include "menus/MobileUtilsScript.h"
#include "menus/QualitySettingsLevel.h"
#include "menus/SettingsController.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx::test {
namespace {

// Three taps cover muting, unmuting and muting again. After each one the saved key, the manager,
// the car's sound, the picture and the text must agree, so no part may lag behind the others.
TEST(Settings, MuteFlipsTheSoundTheSpeakerAndTheSavedKey) {
    MenuRun run("Settings");
    SettingsController& sc = *SettingsController::instance;
    // The loop below indexes this list with 0 and 1, so the test stops here if there are not
    // exactly two pictures.
    ASSERT_EQ(sc.muteSprites.size(), 2u);
    EXPECT_EQ(sc.muteImage->sprite, sc.muteSprites[0]);
    // Each number is the value to be saved and also the picture's index. After the first tap 1 is
    // saved, muteSprites[1] is shown and the text reads OFF, because the text tells the state of
    // the sound and not of the mute.
    for (int expected : {1, 0, 1}) {
        run.harness.Tap("muteButton");
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kMute), expected);
        EXPECT_EQ(SoundManager::instance->isMute, expected == 1);
        EXPECT_EQ(SoundManager::instance->carSound->mute, expected == 1) << "heard at once";
        EXPECT_EQ(sc.muteImage->sprite, sc.muteSprites[static_cast<std::size_t>(expected)]);
        EXPECT_EQ(run.TextOf("State"), expected ? "OFF" : "ON");
    }
}

TEST(Settings, FirstQualityRowSavesTheDefaultAndMarksIt) {
    MenuRun run("Settings");
    // The fallback of -1 is no level, so a key that was never written cannot pass for a saved
    // choice.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kQuality, -1), 2);
    EXPECT_EQ(Renderer::qualityLevel(), 2);
    // The row of the level in use is the one that cannot be pressed.
    EXPECT_FALSE(run.ButtonOf("qualityButton2").interactable);
    EXPECT_TRUE(run.ButtonOf("qualityButton0").interactable);
}

TEST(Settings, ChosenQualityIsMarkedSavedAndApplied) {
    MenuRun run("Settings");
    run.harness.Tap("qualityButton0");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kQuality), 0);
    EXPECT_EQ(Renderer::qualityLevel(), 0);
    const glm::vec4 blue = run.harness.Find("qualityButton0").GetComponent<Image>()->color;
    // Bounds leave the exact shade open but still rule out the white of an unchosen row, whose red
    // is 1.
    EXPECT_GT(blue.b, 0.9f);
    EXPECT_LT(blue.r, 0.5f);
    EXPECT_FALSE(run.ButtonOf("qualityButton0").interactable);
    EXPECT_FALSE(run.ButtonOf("qualityButton0").enabled());
    // Level 2 is the one marked on a fresh start, so this also proves that the mark leaves the old
    // row when another is picked.
    for (const char* other : {"qualityButton1", "qualityButton2"}) {
        EXPECT_EQ(run.harness.Find(other).GetComponent<Image>()->color, glm::vec4(1)) << other;
        EXPECT_TRUE(run.ButtonOf(other).interactable) << other;
        EXPECT_TRUE(run.ButtonOf(other).enabled()) << other;
    }
}

// The saved level 2, the command line's 0 and the tapped 1 all differ, so each check shows which
// source won.
TEST(Settings, CommandLineQualityHoldsForTheRunUntilThePlayerPicks) {
    MenuRun run("Settings", [] {
        PlayerPrefs::SetInt(keys::kQuality, 2);
        QualitySettingsLevel::commandLineLevel = 0;
    });
    EXPECT_EQ(Renderer::qualityLevel(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kQuality), 2) << "the saved choice stays";
    run.harness.Tap("qualityButton1");
    EXPECT_EQ(Renderer::qualityLevel(), 1);
}

TEST(Settings, DamagedQualityIsRepaired) {
    // The rows offer levels 0 to 2, so 7 matches none of them. The repair is expected from opening
    // the screen alone, without a tap.
    MenuRun run("Settings", [] { PlayerPrefs::SetInt(keys::kQuality, 7); });
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kQuality), QualitySettingsLevel::DefaultLevel());
}

TEST(Settings, FrameMeterSwitchIsSaved) {
    MenuRun run("Settings");
    EXPECT_FALSE(MobileUtilsScript::Shown());
    run.harness.Tap("fpsButton");
    EXPECT_TRUE(MobileUtilsScript::Shown());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kShowFps), 1);
    run.harness.Tap("fpsButton");
    EXPECT_FALSE(MobileUtilsScript::Shown());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kShowFps), 0);
}

TEST(Settings, LanguageKeyOpensThePickerAndApplyingClosesIt) {
    MenuRun run("Settings");
    ASSERT_FALSE(run.Shown("languagePanel"));
    run.harness.Tap("languageButton");
    ASSERT_TRUE(run.Shown("languagePanel"));
    // The back key closes the picker before it leaves the screen.
    run.harness.Key(KeyCode::Escape);
    EXPECT_FALSE(run.Shown("languagePanel"));
    EXPECT_EQ(run.harness.sceneName(), "Settings");
    // Leaving shows the loading panel before the scene's name changes, so the name alone would not
    // reveal an exit that has just begun.
    EXPECT_FALSE(run.Shown("loadingPanel"));

    run.harness.Tap("languageButton");
    // Comparing with the earlier title avoids tying the test to one translation.
    const std::string before = run.TextOf("Title");
    run.harness.Tap("previousLanguageButton");
    run.harness.Tap("applyLanguageButton");
    EXPECT_FALSE(run.Shown("languagePanel"));
    EXPECT_TRUE(PlayerPrefs::HasKey(keys::kLocale));
    EXPECT_NE(run.TextOf("Title"), before) << "the screen speaks the chosen language at once";
}

// The harness's device speaks a language without a file: the texts are English, and so are the row and the picker.
TEST(Settings, LanguageRowAndPickerShowTheLanguageInUse) {
    MenuRun run("Settings");
    EXPECT_EQ(run.TextOf("languageName"), "English");
    run.harness.Tap("languageButton");
    EXPECT_EQ(run.TextOf("languageText"), "English");
    // Browsing without applying changes nothing: the picker opens on the language in use again.
    run.harness.Tap("previousLanguageButton");
    // Only the picker's own text follows the browsing; the row's languageName changes once the
    // choice is applied.
    EXPECT_EQ(run.TextOf("languageText"), "Deutsch");
    run.harness.Key(KeyCode::Escape);
    EXPECT_EQ(run.TextOf("languageName"), "English");
    run.harness.Tap("languageButton");
    EXPECT_EQ(run.TextOf("languageText"), "English");
    run.harness.Tap("previousLanguageButton");
    run.harness.Tap("applyLanguageButton");
    EXPECT_EQ(run.TextOf("languageName"), "Deutsch");
}

TEST(Settings, WaysOutLeadToTheMenuAndTheCredits) {
    struct Case {
        const char* how;
        const char* to;
    };
    // Every way out needs a fresh run, since taking it leaves the settings screen.
    for (const Case c :
         {Case{"backButton", "MainMenu"}, Case{"escape", "MainMenu"}, Case{"creditsButton", "Credits"}}) {
        MenuRun run("Settings");
        // "escape" stands for the back key and is no button's name. The string_view compares
        // characters, where == on two const char* would compare addresses.
        if (std::string_view(c.how) == "escape")
            run.harness.Key(KeyCode::Escape);
        else
            run.harness.Tap(c.how);
        // This has to be checked before the steps below, which carry the run into the next scene.
        EXPECT_TRUE(run.Shown("loadingPanel")) << c.how;
        run.harness.Step(5);
        EXPECT_EQ(run.harness.sceneName(), c.to) << c.how;
    }
}

TEST(Settings, BackToTheMenuEndsARaceTune) {
    MenuRun run("Settings");
    SoundManager::instance->PlayCarSound(nullptr);
    // Without a race tune marked as playing, the check after the tap would prove nothing.
    ASSERT_TRUE(SoundManager::instance->isLevelSound);
    run.harness.Tap("backButton");
    EXPECT_FALSE(SoundManager::instance->isLevelSound);
}

TEST(Settings, SocialLinkOpensTheLikeUsPage) {
    MenuRun run("Settings");
    run.harness.Tap("likeUsButton");
    EXPECT_EQ(Application::lastOpenedUrl, GameData::Get().build.likeUs);
}

TEST(Settings, ResetAsksFirstAndKeepsTheSettings) {
    // The coins are what the reset must clear; the privacy answer and the mute are what it must
    // keep. All three start above zero so that a wiped value shows.
    MenuRun run("Settings", [] {
        PlayerPrefs::SetInt(keys::kCoins, 900);
        PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
        PlayerPrefs::SetInt(keys::kMute, 1);
    });
    EXPECT_EQ(run.TextOf("coinText"), "900");
    run.harness.Tap("resetButton");
    ASSERT_TRUE(run.Shown("resetPanel"));
    // The back key is a no.
    run.harness.Key(KeyCode::Escape);
    EXPECT_FALSE(run.Shown("resetPanel"));
    EXPECT_EQ(run.harness.sceneName(), "Settings");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 900);

    run.harness.Tap("resetButton");
    run.harness.Tap("confirmResetButton");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 0);
    // The label must follow the saved coins at once, without the screen being loaded again.
    EXPECT_EQ(run.TextOf("coinText"), "0");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kPrivacyPolicy), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kMute), 1);
}

TEST(Credits, LinksAndTheWayBackToTheSettings) {
    for (const char* how : {"backButton", "escape"}) {
        MenuRun run("Credits", [] { PlayerPrefs::SetInt(keys::kCoins, 12); });
        EXPECT_EQ(run.TextOf("coinText"), "12");
        run.harness.Tap("soundtrackButton");
        EXPECT_EQ(Application::lastOpenedUrl, GameData::Get().build.soundtrack);
        run.harness.Tap("specialThanksButton");
        // lastOpenedUrl holds just the latest link, so each tap is checked before the next one.
        EXPECT_EQ(Application::lastOpenedUrl, GameData::Get().build.specialThanks);
        if (std::string_view(how) == "escape")
            run.harness.Key(KeyCode::Escape);
        else
            run.harness.Tap(how);
        run.harness.Step(5);
        EXPECT_EQ(run.harness.sceneName(), "Settings") << how;
    }
}

}  // namespace
}  // namespace vx::test
