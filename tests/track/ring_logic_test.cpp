// The road segment ring and the obstacle placement rules on their own, without a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/Random.h"
#include "track/ObstacleRing.h"
#include "track/RoadRing.h"

namespace vx {
namespace {

RoadRing CityRing(int delay = 0) {
    RoadRing r;
    r.InitRing(TrackSettings::City());
    r.wallTapRandomDelay = delay;
    return r;
}

TEST(RoadRing, SetUpMarksTheWallTapPairs) {
    RoadRing r = CityRing();
    ASSERT_EQ(r.segmentKinds.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        const SegmentKind want = (i == 3 || i == 8)   ? SegmentKind::WallTapLeft
                                 : (i == 4 || i == 9) ? SegmentKind::WallTapRight
                                                      : SegmentKind::Plain;
        EXPECT_EQ(r.Kind(i), want) << i;
    }
    std::vector<int> want(13);
    std::iota(want.begin(), want.end(), 0);
    EXPECT_EQ(r.roadIndexes, want);
    EXPECT_EQ(r.currentRoad, 0);
    EXPECT_EQ(r.nextRoad, 1);
}

// Thousands of recycles keep the pool whole, never put two wall-tap segments in a row, and never pick a wall-tap
// segment before the run starts.
TEST(RoadRing, InvariantsHoldOverThousandsOfRecycles) {
    Random::InitState(7);
    RoadRing r = CityRing(1);
    int wallTaps = 0;
    for (int i = 0; i < 5000; ++i) {
        const bool started = i >= 50;
        const int before = r.currentRoad;
        const bool currentWasWallTap = r.IsWallTap(r.nextRoad);
        const int left = r.AdvanceRoads(started);
        EXPECT_EQ(left, before);
        ASSERT_NE(r.currentRoad, r.nextRoad);
        std::vector<int> pool = r.roadIndexes;
        std::sort(pool.begin(), pool.end());
        std::vector<int> all(13);
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(pool, all) << "after recycle " << i;
        if (currentWasWallTap) {
            EXPECT_FALSE(r.IsWallTap(r.nextRoad)) << "wall tap after wall tap at " << i;
        }
        EXPECT_TRUE(started || !r.IsWallTap(r.nextRoad)) << "wall tap before the start at " << i;
        wallTaps += r.IsWallTap(r.nextRoad);
    }
    EXPECT_EQ(r.recycledRoads, 5000);
    EXPECT_GT(wallTaps, 200);
}

// The delay counts wall-tap draws: with 0 each is accepted, with 2 only every third, across recycles.
TEST(RoadRing, DelayAcceptsEveryDelayPlusOneThWallTapDraw) {
    for (int delay : {0, 2}) {
        Random::InitState(11);
        RoadRing r = CityRing(delay);
        r.currentWallTapRandomDelay = 0;
        // Count the draws by replaying the picks: every accepted wall-tap pick resets the counter to 0, and the
        // counter never exceeds the delay.
        int accepted = 0;
        for (int i = 0; i < 3000; ++i) {
            const int p = r.RandomizeRoads(0, true);  // segment 0 is plain
            EXPECT_LE(r.currentWallTapRandomDelay, delay);
            if (r.IsWallTap(r.roadIndexes[p])) {
                EXPECT_EQ(r.currentWallTapRandomDelay, 0);
                ++accepted;
            }
        }
        // 4 of the 13 pool entries are wall-tap segments. With W wall-tap draws per P plain picks (W = 4P/9),
        // accepting one in (delay + 1) gives a wall-tap share of the picks of 4/13 for 0 and 4/31 for 2.
        const double share = accepted / 3000.0;
        EXPECT_NEAR(share, delay == 0 ? 4.0 / 13 : 4.0 / 31, 0.025) << "delay " << delay;
    }
}

TEST(RoadRing, FirstRunForcesAWallTapOnlyAfterTheStart) {
    Random::InitState(5);
    RoadRing r = CityRing(5);
    r.isGameStartedFirstTime = true;
    r.isFirstWallTap = false;
    r.AdvanceRoads(true);
    EXPECT_TRUE(r.IsWallTap(r.nextRoad));
    EXPECT_TRUE(r.isFirstWallTap);

    // A recycle before the first tap ends the forcing with a plain pick.
    RoadRing early = CityRing(5);
    early.isGameStartedFirstTime = true;
    early.AdvanceRoads(false);
    EXPECT_FALSE(early.IsWallTap(early.nextRoad));
    EXPECT_TRUE(early.isFirstWallTap);
}

// --- Obstacle rules ---

struct ArgsCase {
    const char* what;
    SegmentKind current, next;
    float t;
    bool is360, isPillar;
    int random;
    PlacementArgs want;
};

TEST(ObstacleRing, PlacementRulesInOrder) {
    const TrackSettings s = TrackSettings::City();
    const ArgsCase cases[] = {
        {"next left wall", SegmentKind::Plain, SegmentKind::WallTapLeft, 10, false, false, 0, {1, 0, 14, 14}},
        {"next right wall", SegmentKind::Plain, SegmentKind::WallTapRight, 10, false, false, 0, {0, 1, 14, 14}},
        {"current left wall", SegmentKind::WallTapLeft, SegmentKind::Plain, 100, false, false, 0, {1, 0, 14, 14}},
        {"current right wall", SegmentKind::WallTapRight, SegmentKind::Plain, 100, false, false, 0, {0, 1, 14, 14}},
        {"wall beats 360", SegmentKind::WallTapLeft, SegmentKind::Plain, 100, true, false, 0, {1, 0, 14, 14}},
        {"current wall window over",
         SegmentKind::WallTapLeft,
         SegmentKind::Plain,
         151,
         false,
         false,
         0,
         {1, 1, 14, 14}},
        {"after 360", SegmentKind::Plain, SegmentKind::Plain, 10, true, false, 0, {1, 1, 14, 14}},
        {"left pillar", SegmentKind::Plain, SegmentKind::Plain, 10, false, true, 1, {1, 0, 14, 14}},
        {"right pillar", SegmentKind::Plain, SegmentKind::Plain, 10, false, true, 0, {0, 1, 14, 14}},
        {"anywhere", SegmentKind::Plain, SegmentKind::Plain, 10, false, false, 0, {1, 1, 14, 14}},
    };
    for (const auto& c : cases) {
        ObstacleRing o;
        o.InitObstacleRing(s, true, 0);
        o.UpdateWallTapWindow(0);  // begin 0, D 20: window [0, 150]
        o.is360 = c.is360;
        o.isPillar = c.isPillar;
        o.random = c.random;
        EXPECT_EQ(o.ChooseArgs(s, c.current, c.next, c.t), c.want) << c.what;
    }
}

TEST(ObstacleRing, WallTapWindowBySpacing) {
    const TrackSettings s = TrackSettings::City();
    ObstacleRing easy, hard;
    easy.InitObstacleRing(s, true, 5);
    hard.InitObstacleRing(s, true, 6);
    EXPECT_EQ(easy.obstacleDistance, 20);
    EXPECT_EQ(hard.obstacleDistance, 15);
    EXPECT_EQ(hard.obstacleCount, 10);
    easy.UpdateWallTapWindow(460);
    hard.UpdateWallTapWindow(460);
    EXPECT_FLOAT_EQ(easy.startWallTapObstaclesOffset, 460);
    EXPECT_FLOAT_EQ(easy.finishWallTapObstacleOffset, 610);
    EXPECT_FLOAT_EQ(hard.startWallTapObstaclesOffset, 500);
    EXPECT_FLOAT_EQ(hard.finishWallTapObstacleOffset, 585);
    // Next segment a left wall tap: D 15 keeps the lane only from begin + 40 on.
    EXPECT_EQ(hard.ChooseArgs(s, SegmentKind::Plain, SegmentKind::WallTapLeft, 499), (PlacementArgs{1, 1, 14, 14}));
    EXPECT_EQ(hard.ChooseArgs(s, SegmentKind::Plain, SegmentKind::WallTapLeft, 501), (PlacementArgs{1, 0, 14, 14}));
}

TEST(ObstacleRing, After360TheRangeIsExactlyAnEdge) {
    for (float coin : {0.f, 0.49f, 0.5f, 1.f}) {
        const LateralRange r = ObstacleRing::Range({1, 1, 14, 14}, true, coin);
        EXPECT_FLOAT_EQ(r.min, r.max) << coin;
        EXPECT_FLOAT_EQ(std::abs(r.min), 14) << coin;
        EXPECT_FLOAT_EQ(r.min, coin < 0.5f ? -14.f : 14.f);
    }
    // Beside a wall while a 360's effect lasts the obstacle may land on either half.
    const LateralRange a = ObstacleRing::Range({1, 0, 14, 14}, true, 0.2f);
    const LateralRange b = ObstacleRing::Range({1, 0, 14, 14}, true, 0.8f);
    EXPECT_FLOAT_EQ(a.min, -14);
    EXPECT_FLOAT_EQ(a.max, 0);
    EXPECT_FLOAT_EQ(b.min, 0);
    EXPECT_FLOAT_EQ(b.max, 14);
    const LateralRange plain = ObstacleRing::Range({0, 1, 14, 14}, false, 0);
    EXPECT_FLOAT_EQ(plain.min, 0);
    EXPECT_FLOAT_EQ(plain.max, 14);
}

TEST(ObstacleRing, The360AndPillarRulesEndAfterFiveAndFour) {
    const TrackSettings s = TrackSettings::City();
    ObstacleRing o;
    o.InitObstacleRing(s, true, 0);
    o.is360 = true;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(o.is360) << i;
        ObstacleRing::Rule rule;
        o.ChooseArgs(s, SegmentKind::Plain, SegmentKind::Plain, 0, true, &rule);
        EXPECT_EQ(rule, ObstacleRing::Rule::After360);
        o.CountPlacement(rule);
    }
    EXPECT_FALSE(o.is360);
    EXPECT_EQ(o.limitObstaclesCount, 0);
    o.isPillar = true;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(o.isPillar) << i;
        ObstacleRing::Rule rule;
        o.ChooseArgs(s, SegmentKind::Plain, SegmentKind::Plain, 0, true, &rule);
        o.CountPlacement(rule);
    }
    EXPECT_FALSE(o.isPillar);
}

TEST(ObstacleRing, CountersSkipTheWrapAndHiddenSlots) {
    ObstacleRing o;
    o.InitObstacleRing(TrackSettings::City(), true, 0);
    for (int i = 0; i < 9; ++i) o.AdvanceObstacles(true);
    EXPECT_EQ(o.currentObstacle, 9);
    EXPECT_FLOAT_EQ(o.beginPillar, 9);
    o.AdvanceObstacles(true);  // wraps to slot 0: not counted
    EXPECT_EQ(o.currentObstacle, 0);
    EXPECT_FLOAT_EQ(o.beginCoin, 9);
    o.AdvanceObstacles(false);  // hidden slot: not counted
    EXPECT_FLOAT_EQ(o.beginTurn360, 9);
    EXPECT_FLOAT_EQ(o.beginObstacle, 20 + 11 * 20);
}

TEST(ObstacleRing, CollectMapsKeepAvoidObstaclesOffTheWallLane) {
    const TrackSettings s = TrackSettings::City();
    ObstacleRing o;
    o.InitObstacleRing(s, false, 10);
    EXPECT_EQ(o.obstacleDistance, 20);  // whatever the race count
    EXPECT_EQ(o.limitPillarCount, 15);
    o.UpdateWallTapWindow(0);
    const PlacementArgs avoid = o.ChooseArgs(s, SegmentKind::Plain, SegmentKind::WallTapLeft, 1, true);
    const LateralRange r = ObstacleRing::Range(avoid, false, 0);
    EXPECT_FLOAT_EQ(r.min, -11.3f);
    EXPECT_FLOAT_EQ(r.max, -3);
    const PlacementArgs hit = o.ChooseArgs(s, SegmentKind::Plain, SegmentKind::WallTapRight, 1, false);
    EXPECT_EQ(hit, (PlacementArgs{1, 1, 14, 14}));
    const LateralRange right =
        ObstacleRing::Range(o.ChooseArgs(s, SegmentKind::WallTapRight, SegmentKind::Plain, 100), false, 0);
    EXPECT_FLOAT_EQ(right.min, 3);
    EXPECT_FLOAT_EQ(right.max, 11.3f);
}

}  // namespace
}  // namespace vx
