// The City spawner in its real scene: the ring's placement, the recycle timing, the wall-tap outcome, the
// obstacle bands, the coin rows, the power-up appearances and the magnet.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/Time.h"
#include "support/track_fixture.h"

namespace vx::test {
namespace {

// Checks the City spawner by setting its state and the travel by hand, stepping frames and reading
// its public fields back. Settings that shape the set-up go in through the fixture's constructor.
// Most tests then park the car and place the travel just short of or just past a threshold
// measured from begin, where the current segment starts. Tests of a single placement rule skip the
// frames and call the spawner's method or raise the event directly. Random positions are checked
// as ranges, and where the side is drawn too, the test reads it first and picks the matching
// range.
glm::vec3 Local(const GameObject* go) { return go->transform().localPosition(); }

TEST(CitySpawner, SetUpShowsTwoSegmentsAndHidesTheRing) {
    CityTrack city;
    TrackSpawner& sp = city.sp();
    ASSERT_EQ(sp.roads.size(), 13u);
    EXPECT_EQ(city.ShownSegments(), 2);
    EXPECT_TRUE(sp.roads[0].road->activeSelf());
    EXPECT_TRUE(sp.roads[1].road->activeSelf());
    EXPECT_FLOAT_EQ(Local(sp.roads[0].road).y, 0);
    EXPECT_FLOAT_EQ(Local(sp.roads[1].road).y, 230);
    for (int i = 0; i < 13; ++i) {
        const Roads& r = sp.roads[i];
        // Segments 3 and 8 are the left wall taps and 4 and 9 the right ones. The tags, the arrows
        // and the tagged border must agree on this, so moving a wall tap to another index means
        // changing these four numbers.
        const bool left = i == 3 || i == 8, right = i == 4 || i == 9;
        EXPECT_EQ(r.road->tag, left ? "Wall Tap Left" : right ? "Wall Tap Right" : "Untagged") << i;
        EXPECT_EQ(r.leftArrow->activeSelf(), left) << i;
        EXPECT_EQ(r.rightArrow->activeSelf(), right) << i;
        EXPECT_EQ(r.leftBorder->tag == "Wall Tap", left) << i;
        EXPECT_EQ(r.rightBorder->tag == "Wall Tap", right) << i;
    }
    // Ten hidden obstacles at 20, 40, ... 200 (fewer than six races: D = 20); nine parked hidden coins.
    ASSERT_EQ(sp.obstacles.size(), 10u);
    EXPECT_EQ(sp.obstacleDistance, 20);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(sp.obstacles[i]->activeSelf());
        // Slot i stands at 20 + 20 * i, so slot 0 is at 20 and slot 9 at 200.
        EXPECT_FLOAT_EQ(Local(sp.obstacles[i]).y, 20.f + 20 * i);
        EXPECT_LE(std::abs(Local(sp.obstacles[i]).x), 9.f);
        EXPECT_EQ(sp.obstacles[i]->tag, "Obstacle");
    }
    ASSERT_EQ(sp.coins.size(), 9u);
    for (auto* c : sp.coins) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_FLOAT_EQ(Local(c).y, -100);
    }
    ASSERT_EQ(sp.pillars.size(), 2u);
    EXPECT_FLOAT_EQ(Local(sp.pillars[0]).z, 100);
    ASSERT_NE(sp.currentCar, nullptr);
    EXPECT_FLOAT_EQ(sp.currentCar->transform().position().y, 0.53f);
}

TEST(CitySpawner, SixthRaceTightensTheRing) {
    // The race count goes in through the constructor because the spacing is already fixed when the
    // body starts: no frame is stepped before it is read.
    CityTrack city([] { PlayerPrefs::SetInt("RaceCount", 6); });
    EXPECT_EQ(city.sp().obstacleDistance, 15);
    // With the spacing at 15 the first obstacle stays at 20 and the last moves from 200 to 155.
    EXPECT_FLOAT_EQ(Local(city.sp().obstacles[9]).y, 20 + 9 * 15);
}

TEST(CitySpawner, FirstRecycleAfter205PlacesTheNextAt460) {
    CityTrack city;
    city.ParkCar();
    // The threshold is strict: at exactly begin + 205 nothing moves, and a hundredth further the
    // ring recycles.
    city.StepAt(205);
    EXPECT_FLOAT_EQ(city.sp().begin, 0);
    EXPECT_EQ(city.sp().recycledRoads, 0);
    city.StepAt(205.01f);
    EXPECT_FLOAT_EQ(city.sp().begin, 230);
    EXPECT_EQ(city.sp().currentRoad, 1);
    EXPECT_FLOAT_EQ(Local(city.sp().roads[city.sp().nextRoad].road).y, 460);
    // Segment 0 goes back into the draw when it is recycled, so it may be shown again at once as
    // the next one. It has to be hidden only if another index was drawn.
    EXPECT_FALSE(city.sp().roads[0].road->activeSelf() && city.sp().nextRoad != 0);
    // A jump of several segments recycles one per frame.
    city.SetTravel(2000);
    city.harness.Step();
    EXPECT_FLOAT_EQ(city.sp().begin, 460);
    city.harness.Step();
    EXPECT_FLOAT_EQ(city.sp().begin, 690);
    // ... until the ring has caught up: 1840 + 205 lies beyond 2000.
    city.harness.Step(10);
    // Five of these ten frames recycle, 690 + 5 * 230 = 1840, and the other five must leave begin
    // alone. At 1610 the limit was 1815, still behind 2000.
    EXPECT_FLOAT_EQ(city.sp().begin, 1840);
}

// Thousands of recycles, before and after the first tap: two segments shown, 230 apart, the pool whole, no wall-tap
// segment before the start or after another one.
TEST(CitySpawner, RingInvariantsAfterThousandsOfRecycles) {
    CityTrack city;
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    std::vector<int> all(13);
    std::iota(all.begin(), all.end(), 0);
    int wallTapsSeen = 0;
    for (int i = 0; i < 3000; ++i) {
        // The first 200 recycles run before the game starts, which is the stretch where a wall-tap
        // segment must not be drawn.
        if (i == 200) city.gm().isGameStarted = true;
        const bool started = city.gm().isGameStarted;
        // Read before the step, because the segment that is next now becomes the current one
        // during it. Below, this tells whether the new current segment is a wall tap.
        const bool currentIsWallTap = sp.IsWallTap(sp.nextRoad);
        // Half a unit past the limit gives exactly one recycle per pass, which is what makes the
        // final begin 230 * 3000.
        city.StepAt(sp.begin + 205.5f);
        ASSERT_EQ(city.ShownSegments(), 2) << i;
        ASSERT_NE(sp.currentRoad, sp.nextRoad);
        EXPECT_TRUE(sp.roads[sp.currentRoad].road->activeSelf());
        EXPECT_TRUE(sp.roads[sp.nextRoad].road->activeSelf());
        EXPECT_FLOAT_EQ(Local(sp.roads[sp.currentRoad].road).y, sp.begin);
        EXPECT_FLOAT_EQ(Local(sp.roads[sp.nextRoad].road).y, sp.begin + 230);
        // A sorted copy is compared with 0 to 12, so a lost or doubled index shows up while the
        // spawner's own order stays untouched.
        std::vector<int> pool = sp.roadIndexes;
        std::sort(pool.begin(), pool.end());
        ASSERT_EQ(pool, all);
        if (!started) {
            EXPECT_FALSE(sp.IsWallTap(sp.nextRoad)) << i;
        }
        EXPECT_TRUE(!currentIsWallTap || !sp.IsWallTap(sp.nextRoad)) << i;
        wallTapsSeen += sp.IsWallTap(sp.currentRoad);
    }
    EXPECT_FLOAT_EQ(sp.begin, 230.f * 3000);
    // Without enough wall taps in the run, the rule against two in a row would pass without having
    // been tested.
    EXPECT_GT(wallTapsSeen, 100);
}

TEST(CitySpawner, FirstRunForcesAWallTapAfterTheFirstTap) {
    CityTrack city([] {
        PlayerPrefs::SetInt("GameStartedFirstTime", 1);
        PlayerPrefs::SetInt("ShownFirstTutorial", 1);
    });
    city.Start();
    city.ParkCar();
    ASSERT_TRUE(city.gm().isGameStarted);
    // One recycle has to be enough here. The other tests repeat recycles until a wall tap is
    // drawn, but on a first run it must not depend on the draw.
    city.StepAt(city.sp().begin + 206);
    EXPECT_TRUE(city.sp().IsWallTap(city.sp().nextRoad));
    EXPECT_TRUE(city.sp().isFirstWallTap);
}

// A wall-tap segment passed without a win reports the loss on every frame from begin + 170 to its recycle.
TEST(CitySpawner, LossIsReportedEveryFrameFrom170ToTheRecycle) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    ASSERT_TRUE(city.RecycleUntilNextIsWallTap());
    city.StepAt(city.sp().begin + 206);  // the wall-tap segment becomes current
    TrackSpawner& sp = city.sp();
    ASSERT_TRUE(sp.IsWallTap(sp.currentRoad));
    EXPECT_FALSE(city.gm().isWallTapStageFinished);
    const float w = sp.begin;
    // The loss limit is strict too: at exactly 170 into the segment there is no report yet.
    city.StepAt(w + 170);
    EXPECT_EQ(sp.wallTapLossReports, 0);
    long reports = 0;
    // Steps of 0.25 are exact in a float, so the loop does reach 205 and makes (205 - 170.25) /
    // 0.25 + 1 = 140 reports.
    for (float t = w + 170.25f; t <= w + 205; t += 0.25f) {
        city.StepAt(t);
        ++reports;
        ASSERT_EQ(sp.wallTapLossReports, reports) << "at " << t - w;
        EXPECT_TRUE(city.gm().isWallTapStageFinished);
    }
    // The recycle frame checks the outcome first, so it reports once more; then the reports stop.
    city.StepAt(w + 205.5f);
    EXPECT_FLOAT_EQ(sp.begin, w + 230);
    EXPECT_EQ(sp.wallTapLossReports, reports + 1);
    // Measured from the new begin the car is now at 206 - 230 = -24, far below 170, so the count
    // must stand still.
    city.StepAt(w + 206);
    EXPECT_EQ(sp.wallTapLossReports, reports + 1);
    EXPECT_EQ(sp.wallTapWins, 0);
}

TEST(CitySpawner, AWinStopsTheLossReports) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    ASSERT_TRUE(city.RecycleUntilNextIsWallTap());
    city.StepAt(city.sp().begin + 206);
    const float w = city.sp().begin;
    // A win is the stage flag and the finished flag set together. The next frame counts it and
    // clears the stage flag, and this has to happen before 170, where the loss would be reported.
    city.gm().isWallTapStage = true;
    city.gm().isWallTapStageFinished = true;
    city.StepAt(w + 100);
    EXPECT_TRUE(city.sp().isWallTapWin);
    EXPECT_EQ(city.sp().wallTapWins, 1);
    EXPECT_FALSE(city.gm().isWallTapStage);
    // The loop covers 171 to 204 and stops short of the recycle, so the same segment stays current
    // throughout.
    for (float t = w + 171; t < w + 205; t += 1) city.StepAt(t);
    EXPECT_EQ(city.sp().wallTapLossReports, 0);
}

// Placement bands, driven through the spawner's own recycle with the travel and ring start set by the test.
struct Band {
    float min, max;
};
// Forces the given number of obstacle recycles without stepping frames and returns the spread of
// x. The callback runs ahead of each one, so a caller can hold a flag at a value that the spawner
// might otherwise change.
Band Recycle(CityTrack& city, int times, const std::function<void()>& before) {
    TrackSpawner& sp = city.sp();
    // The limits start inverted so that the first placement sets both.
    Band b{1e9f, -1e9f};
    for (int i = 0; i < times; ++i) {
        before();
        sp.beginObstacle = city.Travel() - 6;
        // Fetched before the call, so the check reads the obstacle that was about to be moved,
        // whatever currentObstacle says afterwards.
        GameObject* o = sp.obstacles[sp.currentObstacle];
        sp.RespawnObstacles();
        const float x = Local(o).x;
        b.min = std::min(b.min, x);
        b.max = std::max(b.max, x);
        EXPECT_FLOAT_EQ(Local(o).y, sp.beginObstacle - 20 + 200);
    }
    return b;
}

TEST(CitySpawner, ObstaclesKeepOffTheWallTapLane) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    ASSERT_TRUE(city.RecycleUntilNextIsWallTap());
    TrackSpawner& sp = city.sp();
    city.SetTravel(sp.begin + 10);
    const bool left = sp.Kind(sp.nextRoad) == SegmentKind::WallTapLeft;
    // The 360 and pillar rules place obstacles by bands of their own, so both flags are cleared
    // before each placement to leave only the wall-tap rule at work.
    const Band b = Recycle(city, 300, [&] {
        sp.is360 = false;
        sp.isPillar = false;
    });
    if (left) {
        EXPECT_GE(b.min, -14);
        EXPECT_LE(b.max, 0);
    } else {
        EXPECT_GE(b.min, 0);
        EXPECT_LE(b.max, 14);
    }
    EXPECT_GT(b.max - b.min, 12);  // the whole half is used
}

TEST(CitySpawner, After360ObstaclesStandAtTheEdgesThenAnywhere) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    city.SetTravel(sp.begin + 10);
    // The rule lasts for five placements counted from limitObstaclesCount 0. The flag must still
    // be set before the fifth and be gone after it.
    sp.is360 = true;
    sp.limitObstaclesCount = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(sp.is360);
        GameObject* o = sp.obstacles[sp.currentObstacle];
        sp.beginObstacle = city.Travel() - 6;
        sp.RespawnObstacles();
        EXPECT_FLOAT_EQ(std::abs(Local(o).x), 14) << i;
        // City shows these five obstacles, while Touge keeps them hidden.
        EXPECT_TRUE(o->activeSelf());
    }
    EXPECT_FALSE(sp.is360);
    const Band b = Recycle(city, 200, [] {});
    EXPECT_LT(b.min, -8);
    EXPECT_GT(b.max, 8);
}

TEST(CitySpawner, AfterAPillarObstaclesKeepToTheOtherSide) {
    for (int side : {1, 0}) {
        CityTrack city;
        city.Start();
        city.ParkCar();
        TrackSpawner& sp = city.sp();
        city.SetTravel(sp.begin + 10);
        sp.isPillar = true;
        // Side 1 is the pillar at x 8.7, so obstacles go to -14..0. Side 0 is the one at -20.2,
        // and they go to 0..14.
        sp.random = side;
        sp.limitObstaclesCount = 0;
        // The empty callback leaves isPillar to run out by itself, which it must have done after
        // four placements.
        const Band b = Recycle(city, 4, [] {});
        EXPECT_FALSE(sp.isPillar);
        if (side == 1) {
            EXPECT_LE(b.max, 0);
            EXPECT_GE(b.min, -14);
        } else {
            EXPECT_GE(b.min, 0);
            EXPECT_LE(b.max, 14);
        }
    }
}

TEST(CitySpawner, RespawnedPillarStandsBeyondTheRing) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    for (int i = 0; i < 20; ++i) {
        sp.RespawnPillar();
        const int shown = sp.random == 1 ? 1 : 0;
        ASSERT_NE(sp.pillars[shown], nullptr);
        EXPECT_TRUE(sp.pillars[shown]->activeSelf());
        EXPECT_FALSE(sp.pillars[1 - shown]->activeSelf());
        const glm::vec3 p = Local(sp.pillars[shown]);
        EXPECT_FLOAT_EQ(p.x, sp.random == 1 ? 8.7f : -20.2f);
        // The ring reaches 200 at set-up, so 210 puts the pillar ten beyond its last slot.
        EXPECT_FLOAT_EQ(p.y, sp.beginObstacle + 210);
        EXPECT_FLOAT_EQ(p.z, -4.6f);
    }
}

TEST(CitySpawner, HideRowLiesBeyondTheRing) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    // Set-up leaves the obstacles hidden, so they are shown first. Otherwise the check after the
    // event would prove nothing.
    for (auto* o : sp.obstacles) o->SetActive(true);
    GameManager::OnHide.Invoke();
    for (auto* o : sp.obstacles) EXPECT_FALSE(o->activeSelf());
    const float rows[4] = {310, 350, 390, 430};
    for (int i = 0; i < 4; ++i) {
        // The row uses coin slots 5 to 8, spaced 40 apart.
        GameObject* c = sp.coins[5 + i];
        EXPECT_TRUE(c->activeSelf());
        EXPECT_FLOAT_EQ(Local(c).y, sp.beginObstacle + rows[i]);
        EXPECT_LE(std::abs(Local(c).x), 9);
        EXPECT_FLOAT_EQ(Local(c).z, 0);
    }
}

TEST(CitySpawner, WallTapCoinsStandAgainstTheWall) {
    CityTrack city([] {}, 3);
    city.Start();
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    sp.coinChance = 101;  // every roll succeeds
    ASSERT_TRUE(city.RecycleUntilNextIsWallTap());
    // Recycle the current segment so that a new wall-tap one can be drawn next: retry until it is.
    for (int i = 0; i < 400; ++i) {
        const bool nextIsWallTap = sp.IsWallTap(sp.nextRoad);
        // A wall-tap segment alone is not enough: coin slot 0 must be showing as well, or there is
        // no row to measure.
        if (nextIsWallTap && sp.coins[0]->activeSelf()) break;
        city.StepAt(sp.begin + 206);
    }
    // The loop may also end by running out of tries, so the segment is checked again before its
    // side is read.
    ASSERT_TRUE(sp.IsWallTap(sp.nextRoad));
    // The next segment starts 230 after begin, and its two coins stand 20 and 120 into it.
    const float w = sp.begin + 230;
    const bool left = sp.Kind(sp.nextRoad) == SegmentKind::WallTapLeft;
    for (int idx = 0; idx < 2; ++idx) {
        const glm::vec3 p = Local(sp.coins[idx]);
        EXPECT_FLOAT_EQ(p.y, w + 20 + 100 * idx);
        // On a left wall tap the coins are at positive x, opposite the half that obstacles keep
        // to. The two ranges are not mirror images: 12..13 against -12..-11.
        if (left) {
            EXPECT_GE(p.x, 12);
            EXPECT_LE(p.x, 13);
        } else {
            EXPECT_GE(p.x, -12);
            EXPECT_LE(p.x, -11);
        }
    }
}

TEST(CitySpawner, PowerUpsAppearOnceInTheirWindows) {
    for (uint32_t seed : {1u, 2u, 9u}) {
        CityTrack city([] {}, seed);
        city.Start();
        city.ParkCar();
        TrackSpawner& sp = city.sp();
        EXPECT_GE(sp.firstPowerUpPosition, 1700);
        EXPECT_LE(sp.firstPowerUpPosition, 3199);
        EXPECT_GE(sp.secondPowerUpPosition, 5000);
        EXPECT_LE(sp.secondPowerUpPosition, 6499);
        // The indices are 0 and 1 in either order, so the two appearances use different power-ups.
        EXPECT_EQ(sp.firstPowerUp + sp.secondPowerUp, 1);
        // Power-up positions count from where the started run begins, not from the start of the
        // road.
        const float start = city.gm().startRoadPosition;
        city.StepAt(start + static_cast<float>(sp.firstPowerUpPosition) - 0.5f);
        EXPECT_FALSE(sp.setFirstPowerUp);
        city.StepAt(start + static_cast<float>(sp.firstPowerUpPosition) + 0.5f);
        ASSERT_TRUE(sp.setFirstPowerUp);
        GameObject* first = sp.powerUps[sp.firstPowerUp];
        EXPECT_TRUE(first->activeSelf());
        EXPECT_LE(std::abs(Local(first).x), 9);
        EXPECT_GE(Local(first).z, 1.25f);
        EXPECT_LE(Local(first).z, 2.f);
        EXPECT_FLOAT_EQ(Local(first).y, sp.beginObstacle + 210);
        // The other one waits, shown but parked behind the start of the road.
        GameObject* second = sp.powerUps[sp.secondPowerUp];
        // Its position is checked because it is already active while it waits, so activeSelf could
        // not tell whether it has appeared.
        EXPECT_FLOAT_EQ(Local(second).y, -100);
        city.StepAt(start + static_cast<float>(sp.secondPowerUpPosition) + 0.5f);
        EXPECT_TRUE(sp.setSecondPowerUp);
        EXPECT_TRUE(second->activeSelf());
        EXPECT_FLOAT_EQ(Local(second).y, sp.beginObstacle + 210);
    }
}

TEST(CitySpawner, MagnetPullsOnlyWithinReach) {
    CityTrack city([] { PlayerPrefs::SetInt("Has Magnet", 1); });
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    ASSERT_TRUE(sp.hasMagnet);
    const glm::vec3 car = sp.currentCar->transform().position();
    GameObject* near = sp.coins[0];
    GameObject* far = sp.coins[1];
    near->SetActive(true);
    far->SetActive(true);
    // The offset is along z alone, so it equals the distance: 49.5 and 50.5 lie on either side of
    // a reach of 50.
    near->transform().SetPosition(car + glm::vec3(0, 0, -49.5f));
    far->transform().SetPosition(car + glm::vec3(0, 0, -50.5f));
    const float ratioBefore = sp.ratio;
    sp.Magnet();
    // The ratio grows by the frame time over 130, so the pull strengthens the longer it lasts and
    // reaches 1 after 130 seconds.
    EXPECT_NEAR(sp.ratio - ratioBefore, Time::deltaTime / 130, 1e-7);
    EXPECT_LT(glm::distance(near->transform().position(), car), 49.5f);
    EXPECT_NEAR(glm::distance(far->transform().position(), car), 50.5f, 1e-3);
    // Power-ups reach 60.
    GameObject* p = sp.powerUps[0];
    p->SetActive(true);
    p->transform().SetPosition(car + glm::vec3(0, 0, -59));
    sp.Magnet();
    EXPECT_LT(glm::distance(p->transform().position(), car), 59);
    // After 130 seconds of pull a coin in reach lands on the car at once.
    sp.ratio = 1;
    // This offset is about 40.1 long, well inside the reach of 50.
    far->transform().SetPosition(car + glm::vec3(3, 0, -40));
    sp.Magnet();
    EXPECT_NEAR(glm::distance(far->transform().position(), car), 0, 1e-3);
}

TEST(CitySpawner, WithoutTheMagnetNothingMoves) {
    CityTrack city;
    EXPECT_FALSE(city.sp().hasMagnet);
    city.harness.Step(10);
    EXPECT_FLOAT_EQ(city.sp().ratio, 0);
}

TEST(CitySpawner, SecondAssistDrivesOntoTheWallOnce) {
    // A stored count of 1 means the first assist is already used, so the one tested here is the
    // second.
    CityTrack city([] { PlayerPrefs::SetInt("TutorialWallTapCount", 1); });
    city.Start();
    TrackSpawner& sp = city.sp();
    ASSERT_EQ(sp.tutorialWallTapCount, 1);
    city.ParkCar();
    ASSERT_TRUE(city.RecycleUntilNextIsWallTap());
    // Put the car on the wall's side, then let the segment become current.
    const bool left = sp.Kind(sp.nextRoad) == SegmentKind::WallTapLeft;
    // The wall's side is positive x for a left wall tap and negative x for a right one. The assist
    // depends on it, so the car is moved before the step that makes the segment current.
    sp.currentCar->transform().SetPosition({left ? 3.f : -3.f, 0.53f, 0});
    city.StepAt(sp.begin + 206);
    EXPECT_EQ(sp.tutorialWallTapCount, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialWallTapCount"), 2);
    EXPECT_TRUE(city.gm().isWallTapStage);
    // No further assist.
    GameManager::OnTutorialWallTap.Invoke();
    EXPECT_EQ(sp.tutorialWallTapCount, 2);
}

TEST(CitySpawner, AssistDoesNothingFromTheFarSide) {
    CityTrack city([] { PlayerPrefs::SetInt("TutorialWallTapCount", 1); });
    city.Start();
    TrackSpawner& sp = city.sp();
    city.ParkCar();
    ASSERT_TRUE(city.RecycleUntilNextIsWallTap());
    const bool left = sp.Kind(sp.nextRoad) == SegmentKind::WallTapLeft;
    // The signs are swapped against the test above. The count has to stay at 1, so a missed assist
    // is not used up.
    sp.currentCar->transform().SetPosition({left ? -3.f : 3.f, 0.53f, 0});
    city.StepAt(sp.begin + 206);
    EXPECT_EQ(sp.tutorialWallTapCount, 1);
    EXPECT_FALSE(city.gm().isWallTapStage);
}

TEST(CitySpawner, SecretCarAfter10000) {
    CityTrack city;
    city.Start();
    city.ParkCar();
    TrackSpawner& sp = city.sp();
    const float start = city.gm().startRoadPosition;
    // The distance counts from the start of the run, and exactly 10000 is not yet enough.
    city.StepAt(start + 10000);
    EXPECT_FALSE(sp.setSectetCarObstacle);
    city.StepAt(start + 10000.5f);
    EXPECT_TRUE(sp.setSectetCarObstacle);
    ASSERT_NE(sp.secretCarObstacle, nullptr);
    EXPECT_TRUE(sp.secretCarObstacle->activeSelf());
    EXPECT_LE(std::abs(Local(sp.secretCarObstacle).x), 9);
}

}  // namespace
}  // namespace vx::test
