// The main menu as a player meets it: consent, the main buttons, the quit and error panels, Play with its fade,
// the menus it opens, the difficulty and the free-gift reward.
#include <set>

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/EventSystem.h"
#include "menu_fixture.h"
#include "menus/CarPreview.h"
#include "menus/MenuNavigation.h"
#include "menus/PressTween.h"
#include "menus/SceneFader.h"
#include "platform/GameServices.h"
#include "services/GPSLogin.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx::test {
namespace {

// Plays the main menu through its widgets. A MenuRun fills an empty store from an optional
// callback, loads the scene and runs one frame; the test then taps objects by name or presses
// keys. Outcomes are read from what is shown, the saved preferences, the recorded analytics lines
// and the static state of Application and the menu services. The callback runs before the load, so
// consent, the current car or a replaced platform must be set there for the menu to see them on
// entry. Frames last 0.02 s, which is what the step counts in the fade, loading and music tests
// rest on.
void Consented() { PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1); }

// The leaderboard key gpsButton is left out because it also depends on the connection, so tests
// check it by itself.
const char* const kMainButtons[] = {"carsButton", "startGame", "carsRoulette", "socialButton"};

// No callback is passed, so the store is empty and the menu has to create its own defaults before
// it asks.
TEST(MainMenu, FirstStartAsksForConsentThenShowsTheMenu) {
    MenuRun run;
    EXPECT_EQ(run.harness.sceneName(), "MainMenu");
    EXPECT_TRUE(run.Shown("privacyPolicyPanel"));
    for (const char* b : kMainButtons) EXPECT_FALSE(run.Shown(b)) << b;
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kGameStartedFirstTime), 1);
    // The fallback of -1 tells a quality that was saved from one that is missing.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kQuality, -1), 2);

    run.harness.Tap("readPrivacyButton");
    EXPECT_EQ(Application::lastOpenedUrl, GameData::Get().build.privacyPolicy);
    run.harness.Tap("readTermsButton");
    EXPECT_EQ(Application::lastOpenedUrl, GameData::Get().build.termsOfService);

    run.harness.Tap("privacyAcceptButton");
    EXPECT_FALSE(run.Shown("privacyPolicyPanel"));
    for (const char* b : kMainButtons) EXPECT_TRUE(run.Shown(b)) << b;
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kPrivacyPolicy), 1);
    // Count compares whole recorded lines, so this also fails if accepting sends the event twice.
    EXPECT_EQ(run.Count("named:First_Launch"), 1);
    // Offline: no leaderboard.
    EXPECT_FALSE(run.Shown("gpsButton"));
}

// The menu shows the current car's own model (the one its races and the garage show), turning on its plate.
TEST(MainMenu, ShowsTheCurrentCarsOwnModel) {
    const auto& cars = GameData::LoadDefault().cars;
    // The starter car, one from the middle and the last entry, so that an index slip at either end
    // of the catalogue shows.
    for (int car : {0, 3, static_cast<int>(cars.size()) - 1}) {
        SCOPED_TRACE(car);
        MenuRun run("MainMenu", [&] {
            PlayerPrefs::SetInt("PrivacyPolicy", 1);
            PlayerPrefs::SetInt("GameStartedFirstTime", 1);
            // Entering the menu puts a current car that is not unlocked back to car 0, so without
            // this key the later cars would be tested as the starter car.
            PlayerPrefs::SetInt("Car Unlock" + cars[car].carName, 1);
            PlayerPrefs::SetInt("Current Car", car);
        });
        run.harness.Step();
        auto* preview = run.harness.Find("MainMenuController").GetComponent<CarPreview>();
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(preview->views.size(), 1u);
        const Transform& stage = preview->views.front().stage->transform();
        // Exactly one child: a model left over from an earlier build of the stage would fail here.
        ASSERT_EQ(stage.childCount(), 1u);
        EXPECT_EQ(stage.GetChild(0).gameObject().name, "Model " + cars[car].carName);
        EXPECT_EQ(preview->showingCount(), 1);
        // Compares the image's sprite with the preview slot's texture, which ties the picture on
        // the menu to the model checked above.
        EXPECT_EQ(run.menu().carImage->sprite, preview->slots.front().texture);
        EXPECT_NE(preview->views.front().turntable, nullptr);
    }
}

TEST(MainMenu, QuittingFromTheConsentPanelEndsTheProgram) {
    // Quitting shows up as a flag on Application, so the test goes on running and can read it.
    MenuRun run;
    run.harness.Tap("privacyQuitButton");
    EXPECT_TRUE(Application::quitRequested);
}

TEST(MainMenu, LeaderboardOnlyAfterConsentAndAGoodConnection) {
    {
        // The probe answers during the load, while the consent panel is still up; the good answer
        // has to be remembered until the player accepts.
        MenuRun run("MainMenu", {.online = true});
        EXPECT_FALSE(run.Shown("gpsButton"));
        run.harness.Tap("privacyAcceptButton");
        EXPECT_TRUE(run.Shown("gpsButton"));
    }
    {
        MenuRun run("MainMenu", Consented, {.online = true});
        EXPECT_TRUE(run.Shown("gpsButton"));
    }
    {
        // Offline, the fixture's probe does not call back at all, so this covers a missing answer
        // rather than an answer of false.
        MenuRun run("MainMenu", Consented, {.online = false});
        EXPECT_FALSE(run.Shown("gpsButton"));
    }
}

TEST(MainMenu, BackKeyTogglesTheQuitPanelAndClosingItShowsEveryMainButton) {
    MenuRun run("MainMenu", Consented);
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(run.Shown("quitPanel"));
    EXPECT_TRUE(run.menu().isQuitPanel);
    for (const char* b : kMainButtons) EXPECT_FALSE(run.Shown(b)) << b;
    run.harness.Key(KeyCode::Escape);
    EXPECT_FALSE(run.Shown("quitPanel"));
    // The leaderboard key comes back too, whatever the connection.
    for (const char* b : {"carsButton", "startGame", "carsRoulette", "socialButton", "gpsButton"})
        EXPECT_TRUE(run.Shown(b)) << b;

    // The panel closes in two ways, by the key above and by its own button here, and both must
    // clear isQuitPanel or the next press of the key would be taken as a close.
    run.harness.Key(KeyCode::Escape);
    run.harness.Tap("noButton");
    EXPECT_FALSE(run.Shown("quitPanel"));
    EXPECT_FALSE(run.menu().isQuitPanel);
    run.harness.Key(KeyCode::Escape);
    run.harness.Tap("yesButton");
    EXPECT_TRUE(Application::quitRequested);
}

// The quit panel may open over the consent question, but closing it must not serve as a way past
// the consent.
TEST(MainMenu, BackKeyDuringConsentLeavesTheConsentPanelUp) {
    MenuRun run;
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(run.Shown("quitPanel"));
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(run.Shown("privacyPolicyPanel"));
    EXPECT_FALSE(run.Shown("quitPanel"));
}

// A platform that never signs the player in.
struct SignedOut final : GameServicesPlatform {
    // Answers inside the call itself, so the refusal has arrived by the time the tap on the
    // leaderboard key returns.
    void Authenticate(std::function<void(SignInStatus)> answer) override { answer(SignInStatus::Canceled); }
    bool IsAuthenticated() const override { return false; }
    std::string LocalPlayerName() const override { return {}; }
    void ReportScore(int64_t, std::string_view, std::function<void(bool)>) override {}
    void ShowLeaderboardUI() override { ++shown; }
    void DescribeLeaderboards(std::vector<LeaderboardInfo>) override {}
    int shown = 0;
};

TEST(MainMenu, LeaderboardWhileSignedOutShowsTheErrorPanelUntilOk) {
    MenuRun run("MainMenu",
                [] {
                    Consented();
                    // Set in the callback so that the platform is in place before the scene loads
                    // and anything in it asks for a sign-in.
                    GameServices::SetPlatform(std::make_unique<SignedOut>());
                },
                {.online = true});
    run.harness.Tap("gpsButton");
    EXPECT_TRUE(run.Shown("errorPanel"));
    // The flag is shared: it is also true while the error panel is up, which is why the back key
    // takes its closing path next.
    EXPECT_TRUE(run.menu().isQuitPanel);
    EXPECT_FALSE(run.Shown("startGame"));
    // The back key shows the buttons but the message stays until OK.
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(run.Shown("startGame"));
    EXPECT_TRUE(run.Shown("errorPanel"));
    run.harness.Tap("okButton");
    EXPECT_FALSE(run.Shown("errorPanel"));
    EXPECT_FALSE(run.menu().isQuitPanel);
    EXPECT_FALSE(GPSLogin::instance->isLogIn);
}

TEST(MainMenu, PlayFadesIntoTheCarsMapOnceAndCountsTheFirstPress) {
    MenuRun run("MainMenu", Consented);
    ASSERT_NE(SceneFader::instance, nullptr);
    run.harness.Tap("startGame");
    // The press turns the button off in the same call, before a frame has run, so a quick second
    // press cannot start another race.
    EXPECT_FALSE(run.ButtonOf("startGame").interactable);
    // A second tap lands on the car's cover, and the key takes no press any more in any case.
    EXPECT_FALSE(EventSystem::Tap("startGame"));
    run.harness.Step();
    EXPECT_EQ(run.Count("named:First_Time_Play_Button_Pressed"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstTimePlayButtonPress), 1);
    // The starter car races City only.
    ASSERT_TRUE(run.menu().level.has_value());
    EXPECT_EQ(*run.menu().level, Levels::City);
    // -2 is returned when the key is missing, so this asks that some quest was saved without
    // fixing which one.
    EXPECT_NE(PlayerPrefs::GetInt(keys::kCurrentQuest, -2), -2);
    EXPECT_TRUE(SceneFader::instance->isFading());
    ASSERT_TRUE(run.Shown("Fade Sparrow"));

    // One second under the cover, then the race; half a second later the cover is gone.
    run.harness.Step(45);
    EXPECT_EQ(run.harness.sceneName(), "MainMenu");
    // The 45 frames above are 0.9 s, short of the full second; these 10 add 0.2 s and carry the
    // fade past it.
    run.harness.Step(10);
    EXPECT_EQ(run.harness.sceneName(), "City");
    EXPECT_TRUE(run.Shown("Fade Sparrow"));
    // 30 frames are 0.6 s, enough for the half second in which the cover leaves.
    run.harness.Step(30);
    EXPECT_FALSE(run.Shown("Fade Sparrow"));
    EXPECT_FALSE(SceneFader::instance->isFading());
    EXPECT_EQ(MainMenuController::lastChosenMap, "City");

    // Later races send no first-press step again.
    run.harness.Load("MainMenu");
    run.harness.Step();
    run.harness.Tap("startGame");
    // Still 1 from the first race: the saved first-press key outlives the scene change and holds
    // the event back.
    EXPECT_EQ(run.Count("named:First_Time_Play_Button_Pressed"), 1);
}

TEST(MainMenu, CarWithSeveralMapsRacesEachOfThem) {
    std::set<Levels> seen;
    // Each seed gives a repeatable choice of map. The loop stops once three different maps have
    // turned up, and 30 runs bound it if one does not.
    for (uint32_t seed = 1; seed <= 30 && seen.size() < 3; ++seed) {
        MenuRun run("MainMenu",
                    [] {
                        Consented();
                        const auto& cars = GameData::LoadDefault().cars;
                        PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
                        // Without the unlock, car 1 would be replaced by the starter car, which
                        // races City only, and the set would stay at one map.
                        PlayerPrefs::SetInt(keys::CarUnlock(cars[1].carName), 1);
                        PlayerPrefs::SetInt(keys::kCurrentCar, 1);
                    },
                    {.seed = seed});
        run.harness.Tap("startGame");
        // The map is chosen on the press itself, so there is no need to wait for the fade.
        ASSERT_TRUE(run.menu().level.has_value());
        seen.insert(*run.menu().level);
    }
    // Car 1 lists City, Bridge and Farmland.
    EXPECT_EQ(seen, (std::set<Levels>{Levels::City, Levels::Bridge, Levels::Farmland}));
}

TEST(MainMenu, LockedCurrentCarRacesAsTheStarterCar) {
    MenuRun run("MainMenu", [] {
        Consented();
        PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
        PlayerPrefs::SetInt(keys::kCurrentCar, 6);
    });
    // The repair is written back to the store, not just applied to what the menu shows.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentCar), 0);
    EXPECT_EQ(run.TextOf("carNameText"), "SPARROW");
}

TEST(MainMenu, MenuButtonsOpenTheirScreensBehindTheLoadingCover) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c :
         {Case{"settingsButton", "Settings"}, Case{"carsButton", "Cars"}, Case{"carsRoulette", "Roulette"}}) {
        MenuRun run("MainMenu", Consented);
        run.harness.Tap(c.button);
        // The click waits a tenth of a second of real time, then the background load starts.
        run.harness.Step(5);
        EXPECT_TRUE(run.Shown("loadingPanel")) << c.button;
        // Five frames are 0.1 s, so the first five only reach the end of the wait; these let the
        // load finish.
        run.harness.Step(5);
        EXPECT_EQ(run.harness.sceneName(), c.scene) << c.button;
    }
}

TEST(MainMenu, ScreenThatIsNotBuiltKeepsThePlayerOnTheMenuWithWorkingButtons) {
    MenuRun run("MainMenu", Consented);
    // A key's press animation has spent it, and the screen it asks for is not there.
    auto* tween = run.harness.Find("settingsButton").GetComponent<PressTween>();
    ASSERT_NE(tween, nullptr);
    tween->_currentAnimationTime = 0;
    // Runs the press animation by hand. The button is already disabled when StartCoroutine
    // returns, which the next check relies on.
    tween->StartCoroutine(tween->Tween());
    ASSERT_FALSE(run.ButtonOf("settingsButton").enabled());
    // Open must report the missing screen by returning false, and the frames after it must take
    // the cover away and enable the spent key again.
    EXPECT_FALSE(MenuNavigation::Open("Nowhere", run.menu().loadingPanel, run.menu().screen));
    run.harness.Step(10);
    EXPECT_FALSE(run.Shown("loadingPanel"));
    EXPECT_TRUE(run.ButtonOf("settingsButton").enabled());
}

TEST(MainMenu, DifficultyIsSavedAndItsButtonMarked) {
    MenuRun run("MainMenu", [] {
        Consented();
        PlayerPrefs::SetInt(keys::kHardness, 1);
    });
    // The button of the difficulty in force is the one that cannot be pressed; that is how the
    // choice is marked.
    EXPECT_FALSE(run.ButtonOf("hardnessButton1").interactable);
    run.harness.Tap("hardnessButton2");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kHardness), 2);
    // Buttons 0 and 1 can be pressed and 2 cannot, so the old mark has to go when the new one is
    // set.
    EXPECT_TRUE(run.ButtonOf("hardnessButton0").interactable);
    EXPECT_TRUE(run.ButtonOf("hardnessButton1").interactable);
    EXPECT_FALSE(run.ButtonOf("hardnessButton2").interactable);
    // The player may change their mind.
    run.harness.Tap("hardnessButton0");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kHardness), 0);
}

TEST(MainMenu, RewardPaysAHundredCoinsAtOnceAndCountsThemUpByFourAFrame) {
    MenuRun run("MainMenu", [] {
        Consented();
        PlayerPrefs::SetInt(keys::kCoins, 50);
    });
    EXPECT_EQ(run.TextOf("coinText"), "50");
    // The store jumps from 50 to 150 at once, while the text makes its first step of 4 inside this
    // call and shows 54.
    run.menu().Reward();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 150);
    EXPECT_EQ(run.TextOf("coinText"), "54");
    run.harness.Step(1);
    EXPECT_EQ(run.TextOf("coinText"), "58");
    // From 58, 23 frames of 4 add 92 and land exactly on 150.
    run.harness.Step(23);
    EXPECT_EQ(run.TextOf("coinText"), "150");
}

TEST(MainMenu, RewardBeforeConsentPaysNothing) {
    MenuRun run("MainMenu", [] { PlayerPrefs::SetInt(keys::kCoins, 50); });
    run.menu().Reward();
    // A full count takes 25 steps, so 30 frames would also reveal a payment that came late.
    run.harness.Step(30);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoins), 50);
    EXPECT_EQ(run.TextOf("coinText"), "50");
}

TEST(MainMenu, MenuMusicPlaysOnceAcrossMenuScreens) {
    MenuRun run("MainMenu", Consented);
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_TRUE(SoundManager::instance->isMainMenuSound);
    // Kept to compare after the scene changes: the same source must survive them, not a new one
    // playing the same tune.
    AudioSource* music = SoundManager::instance->carSound;
    ASSERT_TRUE(music && music->isPlaying());
    run.harness.Load("Settings");
    run.harness.Step(5);
    run.harness.Load("MainMenu");
    run.harness.Step(5);
    EXPECT_EQ(SoundManager::instance->carSound, music);
    EXPECT_TRUE(music->isPlaying());
    // The two waits add up to 0.2 s of playing. A tune restarted on the return to the menu would
    // be only about 0.1 s in, below the limit.
    EXPECT_GT(music->time(), 0.15f) << "the tune started again";
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST(MainMenu, BackKeyClosesTheBestRunsListBeforeAskingToQuit) {
    MenuRun run("MainMenu", Consented);
    run.harness.Tap("bestRunsButton");
    ASSERT_NE(GameObject::Find("BestRunsScreen"), nullptr);
    run.harness.Key(KeyCode::Escape);
    // Gives the removal of the list a frame to take effect before looking for it.
    run.harness.Step();
    EXPECT_EQ(GameObject::Find("BestRunsScreen"), nullptr);
    // One press does one thing: the key that closed the list must not open the quit panel as well.
    EXPECT_FALSE(run.Shown("quitPanel"));
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(run.Shown("quitPanel"));
}

}  // namespace
}  // namespace vx::test
