// The winding roads of Touge and Rally: the course the segments are modelled on, the bands the spawners place by,
// and where the placed objects land on the road; Touge's hidden obstacles after a 360 pick-up and Rally's
// invisible score markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/track_fixture.h"
#include "track/RoadCourse.h"
#include "track/SpawnManagerTouge.h"

namespace vx::test {
namespace {

using road::BandAt;
using road::RevertCourse;
using road::WindingCourse;

glm::vec3 Local(const GameObject* go) { return go->transform().localPosition(); }

constexpr int kTempest = 21;  // Touge: three segment templates, two obstacle templates
constexpr int kMantis = 13;   // Rally: two segment templates

// The course is a road: never narrower than a few car widths, its edges change slowly enough to follow at full
// speed, and both ends are the same symmetric joint, so that upright and turned-about segments meet either way.
TEST(WindingCourse, IsAContinuousRoadWithSymmetricJoints) {
    const LateralRange start = WindingCourse(-road::kWindingBehind), end = WindingCourse(road::kWindingAhead);
    EXPECT_FLOAT_EQ(start.min, -road::kWindingJoint);
    EXPECT_FLOAT_EQ(start.max, road::kWindingJoint);
    EXPECT_FLOAT_EQ(end.min, start.min);
    EXPECT_FLOAT_EQ(end.max, start.max);
    LateralRange prev = start;
    for (float y = -road::kWindingBehind + 0.25f; y <= road::kWindingAhead; y += 0.25f) {
        const LateralRange c = WindingCourse(y);
        EXPECT_GE(c.max - c.min, 20) << y;
        EXPECT_LE(std::abs(c.min - prev.min), 0.25f * 0.32f) << y;
        EXPECT_LE(std::abs(c.max - prev.max), 0.25f * 0.32f) << y;
        // A turned-about copy in the same place is the mirror image, and meets the same joints.
        const LateralRange r = RevertCourse(y);
        EXPECT_NEAR(r.min, -WindingCourse(161.36f - y).max, 1e-4f);
        prev = c;
    }
    EXPECT_FLOAT_EQ(RevertCourse(-road::kWindingBehind).min, -road::kWindingJoint);
    EXPECT_FLOAT_EQ(RevertCourse(road::kWindingAhead).max, road::kWindingJoint);
}

TEST(WindingBands, ByHowFarTheCarIsIntoItsSegment) {
    struct Case {
        float u;
        LateralRange obstacles, coins;
    };
    const Case cases[] = {
        {-25, {-3, 10.8f}, {-19.5f, -2.2f}},  // just after a recycle
        {-0.01f, {-3, 10.8f}, {-19.5f, -2.2f}}, {0, {-10, 0.9f}, {-13, -3}}, {50, {-20, -1.6f}, {-4, 3.3f}},
        {104.99f, {-14, -0.7f}, {2.4f, 14}},    {105, {-3.3f, 7}, {2, 17}},  {174.99f, {1.4f, 17.9f}, {-1, 7}},
        {175, {1.2f, 7.7f}, {-11.5f, -0.9f}},  // otherwise, from 175 on
        {-36, {1.2f, 7.7f}, {-11.5f, -0.9f}},  // and below -35
    };
    for (const Case& c : cases) {
        const road::WindingBand& b = BandAt(c.u);
        const LateralRange o = ObstacleRing::Range(b.obstacles, false, 0);
        EXPECT_FLOAT_EQ(o.min, c.obstacles.min) << c.u;
        EXPECT_FLOAT_EQ(o.max, c.obstacles.max) << c.u;
        EXPECT_FLOAT_EQ(b.coins.min, c.coins.min) << c.u;
        EXPECT_FLOAT_EQ(b.coins.max, c.coins.max) << c.u;
    }
}

// A long Touge run, before and from the sixth race: every obstacle placed by the band lies in the band of where
// the car was and lands on the road, with room to spare; so does every coin and power-up placed by the band.
TEST(WindingRoad, TougeObjectsLandOnTheRoad) {
    for (int races : {0, 6}) {
        SCOPED_TRACE(races);
        MapTrack track(Levels::Touge, kTempest, [&] { PlayerPrefs::SetInt("RaceCount", races); });
        track.Start();
        track.ParkCar();
        auto& sp = dynamic_cast<SpawnManagerTouge&>(track.sp());
        sp.coinChance = 101;
        long checkedObstacles = 0, checkedCoins = 0;
        long placements = sp.lastPlacement.count;
        float t = track.Travel();
        for (int frame = 0; frame < 40000; ++frame) {
            // Somewhere between a slow start and full speed, frame by frame.
            t += 0.5f + 0.6f * static_cast<float>(frame % 7) / 6.f;
            const bool freeRoad = !sp.is360 && !sp.isPillar;
            track.StepAt(t);
            if (sp.lastPlacement.count != placements) {
                placements = sp.lastPlacement.count;
                if (freeRoad && sp.lastPlacement.rule == ObstacleRing::Rule::Anywhere) {
                    const LateralRange band = ObstacleRing::Range(BandAt(sp.lastPlacement.u).obstacles, false, 0);
                    ASSERT_TRUE(band.Contains(sp.lastPlacement.x)) << sp.lastPlacement.u;
                    ASSERT_TRUE(sp.DrivableAt(sp.lastPlacement.y).Contains(sp.lastPlacement.x, 0.9f))
                        << "u " << sp.lastPlacement.u << " x " << sp.lastPlacement.x;
                    ++checkedObstacles;
                }
            }
            // The periodic coin (slot 0) just placed, or the power-ups just appeared.
            for (GameObject* c : {sp.coins[0], sp.coins[2], sp.coins[3], sp.powerUps[0], sp.powerUps[1]}) {
                if (c && c->activeSelf() && Local(c).y > t + 150) {
                    ASSERT_TRUE(sp.DrivableAt(Local(c).y).Contains(Local(c).x, 0.9f))
                        << c->name << " x " << Local(c).x << " at " << Local(c).y - sp.begin << " u " << t - sp.begin
                        << " D " << sp.obstacleDistance << " course " << sp.DrivableAt(Local(c).y).min << ".."
                        << sp.DrivableAt(Local(c).y).max;
                    ++checkedCoins;
                    c->SetActive(false);
                }
            }
        }
        EXPECT_GT(checkedObstacles, 500);
        EXPECT_GT(checkedCoins, 30);
    }
}

TEST(WindingRoad, TougeHidesTheFiveObstaclesAfterA360) {
    MapTrack track(Levels::Touge, kTempest);
    track.Start();
    track.ParkCar();
    TrackSpawner& sp = track.sp();
    sp.is360 = true;
    sp.limitObstaclesCount = 0;
    for (int i = 0; i < 7; ++i) {
        GameObject* o = sp.obstacles[sp.currentObstacle];
        sp.beginObstacle = track.Travel() - 6;
        sp.RespawnObstacles();
        EXPECT_EQ(o->activeSelf(), i >= 5) << i;
        if (i < 5) {
            EXPECT_FLOAT_EQ(std::abs(Local(o).x), 14);
        }
    }
}

// Rally shows nothing it places; each obstacle passed after the first tap scores one point; its road is the same
// course, with the turned-about segments mirrored.
TEST(WindingRoad, RallyObstaclesAreInvisibleScoreMarkers) {
    MapTrack track(Levels::Rally, kMantis);
    TrackSpawner& sp = track.sp();
    track.ParkCar();
    track.StepAt(100);
    EXPECT_EQ(track.gm().score, 0);
    track.Start();
    int expected = track.gm().score;
    float t = track.Travel();
    for (int frame = 0; frame < 20000; ++frame) {
        t += 1.1f;
        const long before = sp.recycledObstacles;
        track.StepAt(t);
        expected += static_cast<int>(sp.recycledObstacles - before);
        for (GameObject* o : sp.obstacles) ASSERT_FALSE(o->activeSelf());
        for (GameObject* p : sp.powerUps)
            if (p) {
                ASSERT_LT(Local(p).y, 0);
            }
        if (sp.turn360) {
            ASSERT_FALSE(sp.turn360->activeSelf());
        }
    }
    EXPECT_GT(expected, 500);
    EXPECT_EQ(track.gm().score, expected);
    EXPECT_TRUE(sp.coins.empty());
    EXPECT_FALSE(sp.hasMagnet);
    // The course over a turned-about segment is the upright one mirrored.
    for (int i = 0; i < 200 && !sp.roads[sp.currentRoad].road->CompareTag("Revert"); ++i) track.StepAt(sp.begin + 206);
    ASSERT_TRUE(sp.roads[sp.currentRoad].road->CompareTag("Revert"));
    const LateralRange c = sp.DrivableAt(sp.begin + 50);
    EXPECT_NEAR(c.min, -WindingCourse(161.36f - 50).max, 1e-4f);
    EXPECT_NEAR(c.max, -WindingCourse(161.36f - 50).min, 1e-4f);
}

}  // namespace
}  // namespace vx::test
