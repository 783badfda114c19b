// The run controller's set-up, first tap, pause, back key and ways out of the run.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "services/Services.h"
#include "support/run_fixture.h"

namespace vx::test {
namespace {

// Drives the run controller inside a small scene and checks what it reads, shows and saves. A test
// builds a BareRun for a map, often with a callback that fills PlayerPrefs before the controller
// reads them. It then taps buttons, sends keys and steps frames through the harness, or calls the
// controller directly. Results come from the controller's fields, the objects it shows or hides,
// and the saved keys. Some tests put a recording function into Services::hooks, so that a fade or
// video request is seen without being carried out.
TEST(RunSetUp, FreshStoreWritesTheDefaultsItNeeds) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    EXPECT_EQ(GameManager::instance, &gm);
    EXPECT_TRUE(PlayerPrefs::HasKey("Best ScoreBridge"));
    // The fallback of -1 tells a stored 0 from a missing key: if set-up had not written the key,
    // this would read -1 and fail.
    EXPECT_EQ(PlayerPrefs::GetInt("Best ScoreBridge", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Gift Count", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGiftRaceCount", -1), 6);
    EXPECT_EQ(gm.temporaryGiftRaceCount, 6);
    EXPECT_FALSE(gm.isGameStarted);
    EXPECT_FALSE(gm.questPanel->activeSelf());
    EXPECT_TRUE(gm.startPanel->activeSelf());
    EXPECT_TRUE(gm.shield4AdButton->activeSelf());  // no shield owned, not Rally
}

TEST(RunSetUp, ReadsSavedProgress) {
    BareRun run("Bridge", [] {
        PlayerPrefs::SetInt("Best ScoreBridge", 321);
        PlayerPrefs::SetInt("Coins", 77);
        PlayerPrefs::SetInt("RaceCount", 9);
        PlayerPrefs::SetInt("Current Car", 2);
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", 12);
        PlayerPrefs::SetInt("Gift Count", 1);
        // The stamp is far beyond the range of an int, so it is saved as decimal text and compared
        // below as an unsigned 64-bit number.
        PlayerPrefs::SetString("First Gift Time", "638000000000000000");
        PlayerPrefs::SetInt("Has Shield", 1);
    });
    GameManager& gm = run.gm();
    EXPECT_EQ(gm.highScore, 321);
    EXPECT_EQ(gm.coins, 77);
    EXPECT_EQ(TextOf(gm.coinText->gameObject()), "77");
    EXPECT_EQ(gm.raceCount, 9);
    EXPECT_EQ(gm.currentCar, 2);
    EXPECT_EQ(gm.temporaryGiftRaceCount, 12);
    EXPECT_EQ(gm.firstGiftTime, 638000000000000000ull);
    EXPECT_FALSE(gm.shield4AdButton->activeSelf());  // an owned shield needs no offer
}

TEST(RunSetUp, TemporaryGiftCarIsDrivenWhileItsTrialRuns) {
    BareRun run("Bridge", [] {
        PlayerPrefs::SetInt("Current Car", 1);
        PlayerPrefs::SetInt("TempCar", 20);
        PlayerPrefs::SetInt("TemporaryGift", 1);
    });
    // The saved choice is car 1, but with TemporaryGift at 1 the car in TempCar takes its place,
    // so the run must use 20.
    EXPECT_EQ(run.gm().currentCar, 20);
}

TEST(RunSetUp, CarIndexOutsideTheCatalogueFallsBackToTheStarter) {
    // 999 is past the end of the catalogue. Used unchecked as an index it would read outside the
    // car list, so set-up has to replace it with 0.
    BareRun run("Bridge", [] { PlayerPrefs::SetInt("Current Car", 999); });
    EXPECT_EQ(run.gm().currentCar, 0);
}

TEST(RunSetUp, DamagedGiftTimeDoesNotStopTheScene) {
    BareRun run("Bridge", [] {
        PlayerPrefs::SetInt("Gift Count", 1);
        PlayerPrefs::SetString("First Gift Time", "yesterday");
    });
    // The gift count is still read as 1, which shows that set-up went on after the text failed to
    // parse as a number.
    EXPECT_EQ(run.gm().giftCount, 1);
    // The timer restarts from now (the second gift waits its full time) and the repaired stamp is saved.
    EXPECT_GT(run.gm().firstGiftTime, 600000000000000000u);
    // Memory and store must agree. If only the field were repaired, the next scene would meet the
    // damaged text again and restart the timer once more.
    EXPECT_EQ(PlayerPrefs::GetString("First Gift Time"), std::to_string(run.gm().firstGiftTime));
}

TEST(RunSetUp, VideoShieldExpiresThreeRacesAfterItWasWon) {
    struct Case {
        int raceCount;
        int tempShieldAfter;
    };
    // The shield was won at race 9, so its window ends at 9 + 3 = 12. Race 11 keeps it, 12 is the
    // first without it, and 13 shows that a count already past the end expires it too.
    for (Case c : {Case{11, 1}, Case{12, 0}, Case{13, 0}}) {
        BareRun run("Bridge", [&] {
            PlayerPrefs::SetInt("RaceCount", c.raceCount);
            PlayerPrefs::SetInt("Race Count On Start Shield Reward", 9);
            PlayerPrefs::SetInt("Temp Shield", 1);
        });
        EXPECT_EQ(PlayerPrefs::GetInt("Temp Shield"), c.tempShieldAfter) << "race " << c.raceCount;
        // The offer is the exact opposite of the shield: the button comes back in the same set-up
        // that takes the expired shield away.
        EXPECT_EQ(run.gm().shield4AdButton->activeSelf(), c.tempShieldAfter == 0) << "race " << c.raceCount;
    }
}

TEST(RunSetUp, RallyNeverOffersTheShield) {
    BareRun run("Rally");
    // The store is fresh and no shield is owned, which is the state that shows the offer on
    // Bridge. Here the map's trait alone keeps it hidden.
    EXPECT_TRUE(run.gm().traits.noShield);
    EXPECT_FALSE(run.gm().shield4AdButton->activeSelf());
}

TEST(RunSetUp, TouchAreasFollowTheCanvasAndTheBonusLabelThePixels) {
    // Screen is shared by all tests, so its size is saved here and put back at the end. The inner
    // block destroys the run before the old size returns.
    const int w = Screen::width, h = Screen::height;
    // The odd width exposes the rounding: half of 1081 is 540.5, and the label's expected x is
    // 540, so the fraction is dropped.
    Screen::width = 1081;
    Screen::height = 1600;
    {
        BareRun run("Bridge");
        GameManager& gm = run.gm();
        const glm::vec2 canvas = gm.uiCanvas->size();
        auto* left = gm.buttons[0]->GetComponent<RectTransform>();
        auto* right = gm.buttons[1]->GetComponent<RectTransform>();
        // Each touch area is half a canvas wide and sits a quarter of the width to its side of the
        // middle. Measured from their centres they cover -0.5 to 0 and 0 to 0.5 of the width, with
        // no gap and no overlap.
        EXPECT_FLOAT_EQ(left->anchoredPosition.x, -0.25f * canvas.x);
        EXPECT_FLOAT_EQ(right->anchoredPosition.x, 0.25f * canvas.x);
        EXPECT_FLOAT_EQ(left->sizeDelta.x, canvas.x / 2);
        EXPECT_FLOAT_EQ(left->sizeDelta.y, canvas.y);
        EXPECT_FLOAT_EQ(gm.startButton->GetComponent<RectTransform>()->sizeDelta.x, canvas.x);
        EXPECT_EQ(gm.defaultIncScorePanelPosition, glm::vec3(540, 310, 0));
    }
    Screen::width = w;
    Screen::height = h;
}

TEST(RunStart, FirstTapStartsTheRunAndStoresTheRoadPosition) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    // The road is moved after set-up and before the tap, so 42.5 can only be found in
    // startRoadPosition if the tap itself reads the position.
    gm.road->transform().SetPosition({0, 0, 42.5f});
    run.harness.Tap("startButton");
    EXPECT_TRUE(gm.isGameStarted);
    EXPECT_FLOAT_EQ(gm.startRoadPosition, 42.5f);
    EXPECT_FALSE(gm.startPanel->activeSelf());
    EXPECT_FALSE(gm.startButton->activeSelf());
    EXPECT_FALSE(gm.shield4AdButton->activeSelf());
    EXPECT_TRUE(gm.pauseButton->activeSelf());
    // Without GameStartedFirstTime in the store the tap goes straight into the run. The next test
    // sets that key to 1 and gets the tutorial instead.
    EXPECT_FALSE(gm.tutorialPanel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST(RunStart, FreshInstallationShowsTheSwerveTutorialAndStartsAtOk) {
    BareRun run("Bridge", [] { PlayerPrefs::SetInt("GameStartedFirstTime", 1); });
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    EXPECT_FALSE(gm.isGameStarted);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(gm.tutorialPanel->activeSelf());
    EXPECT_EQ(gm.localizeTutorial->localizationKey, "tutorial1");
    EXPECT_EQ(gm.tutorialText->text(), Shown("tutorial1"));
    // The flag is saved as soon as the tutorial appears, before OK is tapped, so closing the game
    // at this point would still count as shown.
    EXPECT_EQ(PlayerPrefs::GetInt("ShownFirstTutorial"), 1);
    EXPECT_FALSE(gm.pauseButton->activeSelf());
    // Passing frames must not start the run behind the tutorial; the tap on OK below does.
    run.harness.Step(5);
    EXPECT_FALSE(gm.isGameStarted);

    run.harness.Tap("okTutorialButton");
    EXPECT_TRUE(gm.isGameStarted);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(gm.tutorialPanel->activeSelf());
    EXPECT_TRUE(gm.pauseButton->activeSelf());
}

TEST(RunStart, ZombielandTutorialFreezesAStartedRunOnce) {
    BareRun run("Zombieland");
    run.harness.Tap("startButton");
    // Unlike the swerve tutorial, this one appears over a run that has already started:
    // isGameStarted is true while the time scale of 0 holds everything still.
    EXPECT_TRUE(run.gm().isGameStarted);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(run.gm().localizeTutorial->localizationKey, "tutorialZombie");
    EXPECT_EQ(run.gm().tutorialText->text(), Shown("tutorialZombie"));
    EXPECT_EQ(PlayerPrefs::GetInt("ShownZombieTutorial"), 1);
}

TEST(RunPause, BackKeyPausesThenLeavesForTheMenu) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(gm.isPaused);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(gm.pausePanel->activeSelf());
    EXPECT_FALSE(gm.pauseButton->activeSelf());

    run.harness.Tap("resumeButton");
    EXPECT_FALSE(gm.isPaused);
    EXPECT_EQ(Time::timeScale, 1.f);
    run.harness.Key(KeyCode::Escape);  // after Resume the back key pauses again
    EXPECT_TRUE(gm.isPaused);

    // The key's meaning depends on isPaused. The first press of a pair pauses, and this one,
    // arriving while the run is paused, opens the loading panel and leaves.
    run.harness.Key(KeyCode::Escape);
    EXPECT_TRUE(gm.loadingPanel->activeSelf());
    // The menu is loaded over later frames, so the test steps until the scene name changes and
    // gives up at the limit of 10.
    EXPECT_TRUE(run.harness.StepUntil([] { return SceneManager::ActiveSceneName() == "MainMenu"; }, 10));
}

// The pause key hides under the pause panel while the pointer is still on it; shown again it must look and work as
// before (no pressed look, no lost click).
TEST(RunPause, PauseKeyWorksAgainAfterEveryResume) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    // The pointer can be kept for all rounds because pausing hides the button and does not destroy
    // it.
    auto* key = gm.pauseButton->GetComponent<Button>();
    // One round could pass with stale state left behind. Repeating it shows whether a pressed look
    // or a lost click from one pause spoils the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        run.harness.Tap("pauseButton");
        ASSERT_TRUE(gm.isPaused);
        run.harness.Tap("resumeButton");
        ASSERT_FALSE(gm.isPaused);
        run.harness.Step(80);
        // activeInHierarchy also takes the parents into account, so a button that is active under
        // a hidden parent would fail here.
        ASSERT_TRUE(gm.pauseButton->activeInHierarchy());
        EXPECT_FALSE(key->pressed());
        EXPECT_TRUE(key->interactable && key->enabled());
    }
}

TEST(RunPause, PauseAndResumeFollowTheEngineSound) {
    BareRun run("Bridge");
    run.harness.Tap("startButton");
    SoundManager& sm = *SoundManager::instance;
    ASSERT_NE(sm.carEngine, nullptr);
    run.gm().Pause();
    // Either state counts as silent, because the engine sound may not have been playing when the
    // pause came.
    EXPECT_TRUE(sm.carEngine->isPaused() || !sm.carEngine->isPlaying());
    run.gm().Resume();
    EXPECT_FALSE(sm.carEngine->isPaused());
}

TEST(RunPause, ApplicationPauseOnlyPausesAStartedRun) {
    BareRun run("Bridge");
    // The application is paused before the first tap. There is no run to hold yet, so the
    // controller must ignore it.
    run.harness.PauseApp(true);
    run.harness.Step();
    EXPECT_FALSE(run.gm().isPaused);
    run.harness.Tap("startButton");
    run.harness.PauseApp(true);
    run.harness.Step();
    EXPECT_TRUE(run.gm().isPaused);
    EXPECT_TRUE(run.gm().pausePanel->activeSelf());
    run.harness.PauseApp(false);
    run.harness.Step();
    EXPECT_TRUE(run.gm().isPaused);  // the player resumes from the panel
}

TEST(RunPause, PausingHidesACountingWallTapTimer) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    run.harness.Tap("startButton");
    // The stage flag is set by hand and the timer started directly, which puts the controller into
    // a wall tap without driving to a wall.
    gm.isWallTapStage = true;
    gm.StartWallTapTimer();
    run.harness.Step(3);
    gm.Pause();
    EXPECT_FALSE(gm.wallTapMask->activeSelf());
    // The value is taken after the pause, so a timer that went on counting during the next ten
    // frames would differ from it.
    const float held = gm.wallTapTime;
    run.harness.Step(10);
    EXPECT_FLOAT_EQ(gm.wallTapTime, held);  // frozen: frame time is 0
}

// --- Leaving the run ---

struct FadeCall {
    std::string fadeTemplate, scene;
    float seconds = 0;
    int count = 0;
};

TEST(RunLeave, RestartRacesTheCarsOnlyMapAndUsesItsFade) {
    BareRun run("Bridge", [] { PlayerPrefs::SetInt("Current Car", 0); });  // Sparrow: City only
    FadeCall call;
    Services::hooks.fadeToScene = [&](const std::string& t, const std::string& s, float secs) {
        // The braces build a new FadeCall before it is assigned, so call.count is still the old
        // value when 1 is added to it.
        call = {t, s, secs, call.count + 1};
    };
    // Five restarts must give five requests. The repeats would also show a map picked at random,
    // since this car has just one.
    for (int i = 0; i < 5; ++i) run.gm().RestartLevel();
    EXPECT_EQ(call.count, 5);
    EXPECT_EQ(call.scene, "City");
    EXPECT_EQ(call.fadeTemplate, "Fade/Sparrow");
    EXPECT_FLOAT_EQ(call.seconds, 1.f);
}

TEST(RunLeave, RestartDuringATrialKeepsTheTrialCar) {
    BareRun run("Bridge", [] {
        PlayerPrefs::SetInt("Current Car", 0);
        PlayerPrefs::SetInt("TempCar", 2);  // Mule: Farmland only
        PlayerPrefs::SetInt("TemporaryGift", 1);
    });
    FadeCall call;
    // Leaving out the last two members sets them back to 0, so this test records the fade and the
    // scene and nothing else.
    Services::hooks.fadeToScene = [&](const std::string& t, const std::string& s, float) { call = {t, s}; };
    run.gm().RestartLevel();
    EXPECT_EQ(call.scene, "Farmland");
    EXPECT_EQ(call.fadeTemplate, "Fade/Mule");
}

TEST(RunLeave, RestartFadesIntoTheRaceThroughTheFader) {
    BareRun run("Bridge", [] { PlayerPrefs::SetInt("Current Car", 0); });
    run.gm().RestartLevel();
    // The cover takes a second of real time before the race loads.
    run.harness.Step(45);
    // No hook is set here, so the real fader runs. After 45 steps the old race is still active and
    // after 55 the new one is, which places the one-second cover between the two.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Bridge");
    run.harness.Step(10);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "City");
}

TEST(RunLeave, RandomCarEndsTheTrialAndPicksAnotherUnlockedCar) {
    BareRun run("Bridge", [] {
        const auto& cars = GameData::LoadDefault().cars;
        PlayerPrefs::SetInt("Current Car", 0);
        for (int i : {0, 1, 2, 5}) PlayerPrefs::SetInt("Car Unlock" + cars[i].carName, 1);
        PlayerPrefs::SetInt("TemporaryGift", 1);
        PlayerPrefs::SetInt("RaceCount", 10);
        PlayerPrefs::SetInt("AllTempCarShown", 1);
    });
    FadeCall call;
    Services::hooks.fadeToScene = [&](const std::string& t, const std::string& s, float) { call = {t, s}; };
    run.gm().RandomLevel();
    // Cars 0, 1, 2 and 5 are unlocked, but 0 is the car being driven. It is left out of the
    // candidates so that the button cannot hand back the same car.
    EXPECT_EQ(run.gm().unlockedCars, (std::vector<int>{1, 2, 5}));
    const int chosen = PlayerPrefs::GetInt("Current Car");
    EXPECT_TRUE(chosen == 1 || chosen == 2 || chosen == 5);
    EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGift"), 0);
    // The next offer is counted from the present race: 10 + 18 = 28. The longer wait of 18 applies
    // because AllTempCarShown is 1.
    EXPECT_EQ(PlayerPrefs::GetInt("TemporaryGiftRaceCount"), 28);
    const auto& car = GameData::LoadDefault().cars[chosen];
    EXPECT_EQ(call.fadeTemplate, car.fadePanel);
    // A car with several maps draws one of its first three.
    bool inFirstThree = false;
    // The bound is the smaller of 3 and the number of maps, so a car with just one or two maps is
    // not read past its end.
    for (size_t i = 0; i < std::min<size_t>(3, car.level.size()); ++i)
        inFirstThree |= LevelName(car.level[i]) == call.scene;
    EXPECT_TRUE(inFirstThree) << call.scene;
    EXPECT_TRUE(PlayerPrefs::HasKey("Current Quest"));  // the new car's quest was selected
}

TEST(RunLeave, GarageAndSettingsLoadBehindTheCover) {
    for (bool garage : {true, false}) {
        BareRun run("Bridge");
        // Empty scenes are registered under the names the controller asks for, so the load can
        // finish without building the real screens.
        SceneManager::Register("Cars", [](Scene&) {});
        SceneManager::Register("Settings", [](Scene&) {});
        // Pausing sets the time scale to 0 first. The garage case can then prove that it restores
        // 1, and the settings case that it leaves 0.
        run.gm().Pause();
        if (garage)
            run.gm().CarsLevel();
        else
            run.gm().SettingsLevel();
        EXPECT_TRUE(run.gm().loadingPanel->activeSelf());
        EXPECT_EQ(Time::timeScale, garage ? 1.f : 0.f);  // settings leave the time scale alone
        EXPECT_TRUE(run.harness.StepUntil(
            [&] { return SceneManager::ActiveSceneName() == (garage ? "Cars" : "Settings"); }, 10));
    }
}

TEST(RunEvents, ShieldVideoGrantsTheShieldOnlyWhenWatched) {
    BareRun run("Bridge", [] { PlayerPrefs::SetInt("RaceCount", 4); });
    EventCounter shieldChecks;
    GameManager::OnCheckShield.Add(&shieldChecks, &EventCounter::Hit);
    std::function<void()> pending;
    // The hook keeps the callback and does not run it, so the test can look at the time between
    // the request and the end of the video, when no shield may be granted.
    Services::hooks.showRewardedVideo = [&](std::function<void()> watched) { pending = std::move(watched); };
    run.harness.Tap("shield4AdButton");
    EXPECT_FALSE(run.gm().shield4AdButton->activeSelf());
    EXPECT_FALSE(run.gm().isGameStarted);  // the offer sits above the start button
    EXPECT_EQ(PlayerPrefs::GetInt("Temp Shield"), 0);
    ASSERT_TRUE(pending);
    pending();
    EXPECT_EQ(PlayerPrefs::GetInt("Temp Shield"), 1);
    // The race count at the moment of the reward is saved as the start of the shield's window. Won
    // at 4, it lasts until race 7.
    EXPECT_EQ(PlayerPrefs::GetInt("Race Count On Start Shield Reward"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("AdsShownCount"), 1);
    EXPECT_EQ(shieldChecks.count, 1);
}

TEST(RunEvents, QueriesAndForwardedEvents) {
    BareRun run("Bridge");
    GameManager& gm = run.gm();
    struct PowerUps {
        std::vector<int> got;
        void Respawn(int i) { got.push_back(i); }
    } powerUps;
    EventCounter tutorial;
    GameManager::OnRespawnPowerUps.Add(&powerUps, &PowerUps::Respawn);
    GameManager::OnTutorialWallTap.Add(&tutorial, &EventCounter::Hit);
    gm.ExecuteOnRespawnPowerUps(1);
    gm.ExecuteOnRespawnPowerUps(0);
    gm.ShowWallTapTutorial();
    EXPECT_EQ(powerUps.got, (std::vector<int>{1, 0}));
    EXPECT_EQ(tutorial.count, 1);
    // Removal takes the same object and method pair that was added. The call after it must leave
    // the list at two entries.
    GameManager::OnRespawnPowerUps.Remove(&powerUps, &PowerUps::Respawn);
    gm.ExecuteOnRespawnPowerUps(1);
    EXPECT_EQ(powerUps.got.size(), 2u);
    gm.WallTapStage(true);
    gm.WallTapStageFinished(true);
    EXPECT_TRUE(gm.IsWallTap());
    EXPECT_TRUE(gm.IsWallTapFinished());
}

}  // namespace
}  // namespace vx::test
