// A scripted run on the real City scene: first tap, steering from both sides, a coin, a shield that takes one
// obstacle, and the crash on the next.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

class CityRun : public ::testing::Test {
protected:
    CityRun() : city(SceneHarness::Empty({.frameTime = 0.02f, .seed = 7})) {
        Input::Reset();
        city.Load("City");
        city.Step();
    }

    GameManager& gm() { return *GameManager::instance; }
    TrackSpawner& spawner() { return *TrackSpawner::instance; }
    CarControllerMobile& car() { return *CarControllerMobile::instance; }
    float Travel() { return city.Find("MainRoad").transform().position().z; }

    // Puts a track object in the car's lane, `ahead` units of travel in front of it.
    void PlaceAhead(GameObject& go, float ahead, float height) {
        go.transform().SetLocalPosition({car().carX(), Travel() + ahead, height});
        go.SetActive(true);
    }

    // Keeps the obstacle ring out of the way, so that only the objects a test places meet the car.
    void ClearRing() {
        gm().isHideObstacle = true;
        for (GameObject* o : spawner().obstacles)
            if (o) o->SetActive(false);
    }

    SceneHarness city;
};

TEST_F(CityRun, SceneHoldsTheRaceAndTheRoadRollsBehindTheStartPanel) {
    ASSERT_NE(GameManager::instance, nullptr);
    ASSERT_NE(TrackSpawner::instance, nullptr);
    ASSERT_NE(CarControllerMobile::instance, nullptr);
    EXPECT_TRUE(car().enabled());
    EXPECT_EQ(city.Find("MainRoad").tag, "MainRoad");
    EXPECT_EQ(city.Find("LeftButton").tag, "LeftButton");
    EXPECT_EQ(city.Find("RightButton").tag, "RightButton");
    const float before = Travel();
    city.Step(50);
    EXPECT_NEAR(Travel() - before, 50 * 0.2f, 1e-3);  // 0.2 per physics step before the first tap
    EXPECT_FALSE(gm().isGameStarted);
}

TEST_F(CityRun, TapSteerCollectShieldAndCrash) {
    PlayerPrefs::SetInt("Coins", 10);
    city.Tap("startButton");
    ASSERT_TRUE(gm().isGameStarted);
    EXPECT_FLOAT_EQ(gm().startRoadPosition, Travel() - 0.5f);  // one physics step at the start speed since
    ClearRing();

    // Steer left, press right on top (right steers), release right (left steers again), release left.
    city.Down("LeftButton");
    city.Step(5);
    const float leftHeading = car().heading();
    EXPECT_GT(leftHeading, 0.f);
    city.Down("RightButton");
    city.Step(5);
    EXPECT_LT(car().heading(), leftHeading);
    city.Up("RightButton");
    const float handedBack = car().heading();
    city.Step(5);
    EXPECT_GT(car().heading(), handedBack);
    city.Up("LeftButton");
    EXPECT_GT(car().carX(), 0.f);  // drifted towards the player's left (+x)

    // A coin in the lane.
    GameObject* coin = spawner().coins[0];
    ASSERT_NE(coin, nullptr);
    const int coinsBefore = gm().coins;
    PlaceAhead(*coin, 12, 1.25f);
    ASSERT_TRUE(city.StepUntil([&] { return gm().coins > coinsBefore; }, 100));
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(gm().coinText->text(), std::to_string(gm().coins));

    // A shield, then an obstacle that it takes.
    ASSERT_FALSE(spawner().powerUps.empty());
    GameObject* shield = spawner().powerUps[0];
    ASSERT_NE(shield, nullptr);
    PlaceAhead(*shield, 12, 1.25f);
    ASSERT_TRUE(city.StepUntil([&] { return gm().hasShield; }, 100));
    EXPECT_FALSE(shield->activeSelf());

    GameObject* first = spawner().obstacles[3];
    PlaceAhead(*first, 15, 0);
    ASSERT_TRUE(city.StepUntil([&] { return !gm().hasShield; }, 100));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(car().enabled());
    EXPECT_NE(GameObject::Find("ShieldExplode"), nullptr);

    // Without the shield the next obstacle ends the run.
    GameObject* second = spawner().obstacles[6];
    PlaceAhead(*second, 15, 0);
    ASSERT_TRUE(city.StepUntil([&] { return gm().crashState == 1; }, 100));
    EXPECT_FALSE(car().enabled());
    EXPECT_TRUE(gm().isGameStarted);  // never cleared by a crash
    ASSERT_NE(gm().player, nullptr);
    EXPECT_NE(GameObject::Find("CarCrashFx"), nullptr);

    // The thrown driver reaches the camera and cracks the screen; three seconds on the run's coins are kept.
    ASSERT_TRUE(city.StepUntil([&] { return gm().cameraCrackImage->activeSelf(); }, 200));
    ASSERT_TRUE(city.StepUntil([&] { return gm().crashState == 2; }, 200));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), gm().coins);
    const float roadAtCrash = Travel();
    city.Step(20);
    EXPECT_FLOAT_EQ(Travel(), roadAtCrash);  // the road stops with the car
}

}  // namespace
}  // namespace vx
