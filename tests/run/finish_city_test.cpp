// The end of a real City run: holding one side into the wall crashes the car, and three seconds later the finish
// panel is up with what the run saved; and a trial car drives the race while its trial runs.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "services/AdsController.h"
#include "services/GameData.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

// Looks the instance up on every call instead of keeping it, because a test may load City twice
// and needs the manager that is current after the second load. There is no null check, so call it
// only once a scene is loaded.
GameManager& Gm() { return *GameManager::instance; }

// Adds 0 or 1 per recorded line, so a line counts once however often the name occurs in it.
// Without a LocalAnalytics backend the result is -1 both times, and the "one more than before"
// check then fails rather than passing by accident.
int CoinsPerRaceLines() {
    auto* local = dynamic_cast<LocalAnalytics*>(&Analytics::Backend());
    if (!local) return -1;
    int n = 0;
    for (const std::string& l : local->recent()) n += l.find("\"Coins per race\"") != std::string::npos;
    return n;
}

TEST(FinishCity, CrashIntoTheWallEndsOnTheFinishPanel) {
    Analytics::SetBackend(nullptr);
    auto city = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    Input::Reset();
    PlayerPrefs::SetInt("Coins", 12);
    PlayerPrefs::SetInt("RaceCount", 1);
    city.Load("City");
    city.Step();
    // The baseline is taken after loading, so lines recorded earlier do not matter and only the
    // difference made by the race is checked.
    const int linesBefore = CoinsPerRaceLines();

    city.Tap("startButton");
    ASSERT_TRUE(Gm().isGameStarted);
    city.Down("LeftButton");
    // The button stays down until the crash is seen, since it is the steady steering that brings
    // the car to the wall. At 0.02 seconds a frame, 3000 steps allow 60 seconds of driving.
    ASSERT_TRUE(city.StepUntil([] { return Gm().crashState == 1; }, 3000));
    city.Up("LeftButton");
    // 400 steps are 8 seconds of frames, which leaves room beyond the three seconds between crash
    // and panel.
    ASSERT_TRUE(city.StepUntil([] { return Gm().crashState == 2; }, 400));

    ASSERT_NE(FinishPanel::instance, nullptr);
    EXPECT_TRUE(city.Find("finishPanel").activeInHierarchy());
    EXPECT_FALSE(Gm().pauseButton->activeSelf());
    EXPECT_EQ(city.Find("finishScoreText").GetComponent<Text>()->text(), std::to_string(Gm().score));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), Gm().coins);
    EXPECT_EQ(PlayerPrefs::GetInt("RaceCount"), 2);
    // The key ends in the scene's name, so each track keeps its own best.
    EXPECT_EQ(PlayerPrefs::GetInt("Best ScoreCity"), Gm().score);
    // A score above 0 beats the fresh best and brings the confetti (and the time scale back to 1).
    if (Gm().score > 0) {
        EXPECT_TRUE(city.Find("newHighscoreText").activeInHierarchy());
        EXPECT_EQ(Time::timeScale, 1.f);
    }
    EXPECT_EQ(CoinsPerRaceLines(), linesBefore + 1);
    // The way out.
    EXPECT_TRUE(city.Find("restartButton").activeInHierarchy());
}

TEST(FinishCity, TheTrialCarDrivesWhileItsTrialRuns) {
    const auto& data = GameData::LoadDefault();
    // Used directly as a car index, both in the saved "TempCar" and in data.cars. It has to differ
    // from 0, the saved current car, or the test could not tell the two apart.
    const int epic = data.groups.CarGroupCount()[1];
    auto city = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    Input::Reset();
    PlayerPrefs::SetInt("Current Car", 0);
    PlayerPrefs::SetInt("TemporaryGift", 1);
    PlayerPrefs::SetInt("TempCar", epic);
    city.Load("City");
    city.Step();
    EXPECT_EQ(Gm().currentCar, epic);
    ASSERT_NE(TrackSpawner::instance, nullptr);
    EXPECT_EQ(TrackSpawner::instance->levelSettings.carName, data.cars[epic].carName);

    // Once the trial ends, the saved current car is back.
    PlayerPrefs::SetInt("TemporaryGift", 0);
    // "TempCar" still holds the trial car here, so getting car 0 back shows that the
    // "TemporaryGift" flag alone decides.
    city.Load("City");
    city.Step();
    EXPECT_EQ(Gm().currentCar, 0);
    EXPECT_EQ(TrackSpawner::instance->levelSettings.carName, data.cars[0].carName);
}

TEST(FinishCity, ShieldOfferGoesThroughTheAdvertisingControllerAndIsReported) {
    Analytics::SetBackend(nullptr);
    auto city = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    Input::Reset();
    PlayerPrefs::SetInt("RaceCount", 4);
    city.Load("City");
    city.Step();
    ASSERT_TRUE(Gm().shield4AdButton->activeSelf());
    ASSERT_NE(AdsController::instance, nullptr);
    city.Tap("shield4AdButton");
    ASSERT_TRUE(AdsController::instance->successCallback);
    // The tap only stores a callback. The shield must not be granted before the network reports
    // completion.
    EXPECT_EQ(PlayerPrefs::GetInt("Temp Shield"), 0);

    // The network reports the video watched to the end.
    AdsController::instance->OnAdsShowComplete(AdsController::kRewardedUnit, AdsShowCompletionState::Completed);
    EXPECT_EQ(PlayerPrefs::GetInt("Temp Shield"), 1);
    // Equal to the seeded "RaceCount" of 4, because no race has been finished in this test.
    EXPECT_EQ(PlayerPrefs::GetInt("Race Count On Start Shield Reward"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("AdsShownCount"), 1);
    auto* local = dynamic_cast<LocalAnalytics*>(&Analytics::Backend());
    ASSERT_NE(local, nullptr);
    // Guards the size() - 2 index below, which would wrap round to a huge unsigned number with
    // fewer than two lines.
    ASSERT_GE(local->recent().size(), 2u);
    const auto& lines = local->recent();
    // The order matters: the general ad event comes second to last and the shield event last.
    EXPECT_NE(lines[lines.size() - 2].find("\"Shown Ads\""), std::string::npos) << lines[lines.size() - 2];
    EXPECT_NE(lines[lines.size() - 2].find("\"Ads Shown Count\":1"), std::string::npos);
    EXPECT_NE(lines.back().find("\"Ad_For_Shield_Shown\""), std::string::npos) << lines.back();
}

}  // namespace
}  // namespace vx
