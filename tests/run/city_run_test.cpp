// A scripted run on the real City scene: first tap, steering from both sides, a coin, a shield that takes one
// obstacle, and the crash on the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"
#include "support/SceneHarness.h"
#include "track/RoadCourse.h"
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

// Holding one side into the wall crashes the car wherever along its segment it meets the wall, also over the last
// stretch before the segment is recycled (beyond the segment's own ground, where the next one's wall begins).
struct WallRun {
    bool crashed = false;
    float widest = 0;  // the largest |x| the car reached
};

// A fresh City run at full speed: on a plain segment followed by a plain one (both walls deadly), once the car is
// `along` into its segment it is set a little short of the wall on `side` and `button` is held.
WallRun HoldIntoWall(const char* button, float side, float along) {
    auto city = SceneHarness::Empty({.frameTime = 0.02f, .seed = 7});
    Input::Reset();
    city.Load("City");
    city.Step();
    city.Tap("startButton");
    GameManager& gm = *GameManager::instance;
    TrackSpawner& spawner = *TrackSpawner::instance;
    CarControllerMobile& car = *CarControllerMobile::instance;
    gm.isHideObstacle = true;
    for (GameObject* o : spawner.obstacles)
        if (o) o->SetActive(false);
    const auto ready = [&] {
        const float into = spawner.RoadTravel() - spawner.begin;
        return !spawner.IsWallTap(spawner.currentRoad) && !spawner.IsWallTap(spawner.nextRoad) && into >= along &&
               into < along + 1.5f;
    };
    WallRun run;
    if (!city.StepUntil(ready, 6000)) {
        ADD_FAILURE() << "the run never reached " << along << " into a plain segment";
        return run;
    }
    car.carSpeed = car.maxSpeed;
    Transform& t = car.transform();
    const glm::vec3 p = t.position();
    t.SetPosition({side * 10.8f, p.y, p.z});
    city.Down(button);
    for (int i = 0; i < 80 && car.enabled(); ++i) {
        city.Step();
        run.widest = std::max(run.widest, std::abs(car.carX()));
    }
    city.Up(button);
    run.crashed = !car.enabled() && gm.crashState == 1;
    return run;
}

struct WallSide {
    const char* button;
    float side;  // +1 the left wall, -1 the right one
};

class CityWall : public ::testing::TestWithParam<WallSide> {};

TEST_P(CityWall, HoldingASideCrashesIntoTheWallAndNeverLeavesTheRoad) {
    const WallSide w = GetParam();
    for (float along = 170; along <= 203; along += 3) {
        SCOPED_TRACE(testing::Message() << w.button << " held from " << along << " into the segment");
        const WallRun run = HoldIntoWall(w.button, w.side, along);
        EXPECT_TRUE(run.crashed);
        // The solid wall's inner face: a car that got there went through the deadly face in front of it.
        EXPECT_LT(run.widest, road::kStraightHalfWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, CityWall, ::testing::Values(WallSide{"LeftButton", 1}, WallSide{"RightButton", -1}));

}  // namespace
}  // namespace vx
