// The base spawner with the player's "Hardness", carried by City's scene for these tests (the map data names it):
// the ring of 3n - 2 segments 186 apart, the wall-tap segments its templates carry, the obstacle density, the
// pillar and 360 rhythm, and what it leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/TemplateLibrary.h"
#include "services/GameData.h"
#include "support/track_fixture.h"
#include "track/SpawnManager.h"

namespace vx::test {
namespace {

glm::vec3 Local(const GameObject* go) { return go->transform().localPosition(); }

// A plain segment and one whose template carries a wall-tap tag, with the four children the ring looks for.
GameObject& Segment(Transform* parent, const char* tag) {
    auto& road = GameObject::Create("Road", parent);
    road.tag = tag;
    for (const char* n : {"Arrows Left", "Arrows Right", "LeftBorder", "RightBorder"})
        GameObject::Create(n, &road.transform());
    return road;
}

// City's scene with the base spawner and a car whose segment templates are `roads`.
class BaseTrack : public MapTrack {
public:
    explicit BaseTrack(std::vector<std::string> roads, const std::function<void()>& prefs = {}, uint32_t seed = 1)
        : MapTrack(
              Levels::City, 0,
              [roads, prefs] {
                  Install(roads);
                  if (prefs) prefs();
              },
              seed) {}
    SpawnManager& base() { return dynamic_cast<SpawnManager&>(sp()); }

private:
    static void Install(const std::vector<std::string>& roads) {
        TemplateLibrary::Register({"Test/Plain", [](Transform* p) -> GameObject& { return Segment(p, "Untagged"); }});
        TemplateLibrary::Register(
            {"Test/WallTapLeft", [](Transform* p) -> GameObject& { return Segment(p, "Wall Tap Left"); }});
        GameData data = GameData::LoadDefault();
        data.maps[static_cast<int>(Levels::City)].spawner = "SpawnManager";
        data.cars[0].roads = roads;
        GameData::Install(std::move(data));
    }
};

class BaseSpawner : public ::testing::Test {
protected:
    void TearDown() override {
        // Later tests read the shipped data again.
        GameData::Load();
    }
};

TEST_F(BaseSpawner, RingOfThreeNMinusTwoSegments186Apart) {
    BaseTrack track({"Test/Plain", "City/Road0", "Test/Plain"});
    SpawnManager& sp = track.base();
    ASSERT_EQ(sp.roads.size(), 7u);
    EXPECT_EQ(sp.roadTemplateIndex, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(track.ShownSegments(), 2);
    EXPECT_EQ(sp.nextRoad, 3);
    EXPECT_FLOAT_EQ(Local(sp.roads[3].road).y, 186);
    EXPECT_FLOAT_EQ(sp.currentCar->transform().position().y, 0.3f);
    // Recycled at 187 beyond the current segment, the next placed 186 beyond it.
    track.ParkCar();
    track.StepAt(187);
    EXPECT_FLOAT_EQ(sp.begin, 0);
    track.StepAt(187.01f);
    EXPECT_FLOAT_EQ(sp.begin, 186);
    EXPECT_FLOAT_EQ(Local(sp.roads[sp.nextRoad].road).y, 372);
    // Nothing of the richer spawners.
    EXPECT_TRUE(sp.coins.empty());
    EXPECT_TRUE(sp.powerUps.empty());
    EXPECT_EQ(sp.secretCarObstacle, nullptr);
    EXPECT_EQ(GameManager::OnHide.Count(), 0u);
    EXPECT_EQ(GameManager::OnTutorialWallTap.Count(), 0u);
}

TEST_F(BaseSpawner, HardnessSetsTheObstacleDensity) {
    struct Case {
        std::optional<int> hardness;
        int n, d;
    };
    for (const Case& c :
         {Case{std::nullopt, 8, 20}, Case{0, 8, 20}, Case{1, 10, 15}, Case{2, 13, 10}, Case{7, 13, 10}}) {
        BaseTrack track({"Test/Plain", "City/Road0"}, [&] {
            if (c.hardness) PlayerPrefs::SetInt("Hardness", *c.hardness);
        });
        SpawnManager& sp = track.base();
        ASSERT_EQ(static_cast<int>(sp.obstacles.size()), c.n);
        EXPECT_EQ(sp.obstacleDistance, c.d);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_FLOAT_EQ(Local(sp.obstacles[i]).y, 20.f + static_cast<float>(i * c.d));
            EXPECT_LE(std::abs(Local(sp.obstacles[i]).x), 9);
        }
        // N copies of every template; the ring takes template 0's.
        EXPECT_EQ(sp.levelObstacles.size(), static_cast<std::size_t>(c.n) * sp.obstacleTemplates.size());
    }
}

// Counted steps bring a pillar every 2N and a 360 pick-up every 15; after it three obstacles keep within 1 of an
// edge, and every obstacle recycled after the first tap is shown and scores.
TEST_F(BaseSpawner, PillarAnd360RhythmAndTheEdgesAfterA360) {
    BaseTrack track({"Test/Plain", "City/Road0"}, [] { PlayerPrefs::SetInt("Hardness", 2); });
    SpawnManager& sp = track.base();
    track.Start();
    track.ParkCar();
    int pillars = 0, turns = 0, edgeRun = 0;
    int steps = 0;
    float t = track.Travel();
    const int score0 = track.gm().score;
    long recycled0 = sp.recycledObstacles;
    for (int i = 0; i < 3000; ++i) {
        const bool wasPillar = sp.isPillar, was360 = sp.is360;
        const float before = sp.beginPillar;
        t += 0.9f;
        track.StepAt(t);
        steps += sp.beginPillar > before;
        if (!wasPillar && sp.isPillar) {
            // An occasion comes every 2N = 26 counted steps.
            EXPECT_GE(before + 1, 26);
            ++pillars;
        }
        turns += !was360 && sp.is360;
        if (sp.lastPlacement.rule == ObstacleRing::Rule::After360 && sp.lastPlacement.y > t + 100) {
            const float x = std::abs(sp.lastPlacement.x);
            EXPECT_GE(x, 8);
            EXPECT_LE(x, 9);
            ++edgeRun;
        }
    }
    EXPECT_GT(pillars, 3);
    EXPECT_GT(turns, 5);
    EXPECT_GT(edgeRun, 10);
    // One point per obstacle recycled after the tap; all of them are shown at once.
    EXPECT_EQ(track.gm().score - score0, sp.recycledObstacles - recycled0);
}

// Wall-tap segments are the ones whose templates carry the tag: none before the first tap or right after one;
// otherwise one can follow any plain segment at once, 95.2 beyond its start, and the one after it 287.2 + 186.
TEST_F(BaseSpawner, WallTapSegmentsComeFromTheirTemplates) {
    BaseTrack track({"Test/Plain", "Test/WallTapLeft", "Test/Plain"});
    SpawnManager& sp = track.base();
    ASSERT_EQ(sp.roads.size(), 7u);
    EXPECT_EQ(sp.Kind(1), SegmentKind::WallTapLeft);
    EXPECT_EQ(sp.Kind(4), SegmentKind::WallTapLeft);
    EXPECT_EQ(sp.Kind(0), SegmentKind::Plain);
    track.ParkCar();
    for (int i = 0; i < 50; ++i) {
        track.StepAt(sp.begin + 188);
        ASSERT_FALSE(sp.IsWallTap(sp.nextRoad)) << "before the first tap, recycle " << i;
    }
    track.Start();
    int wallTaps = 0;
    for (int i = 0; i < 400; ++i) {
        const bool currentWasWallTap = sp.IsWallTap(sp.nextRoad);
        const float offset = sp.begin;
        track.StepAt(sp.begin + 188);
        if (currentWasWallTap) {
            EXPECT_FLOAT_EQ(sp.begin, offset + 287.2f);
            EXPECT_FALSE(sp.IsWallTap(sp.nextRoad));
        } else {
            EXPECT_FLOAT_EQ(sp.begin, offset + 186);
        }
        const float placed = Local(sp.roads[sp.nextRoad].road).y;
        EXPECT_FLOAT_EQ(placed, sp.begin + (sp.IsWallTap(sp.nextRoad) ? 95.2f : 186));
        wallTaps += sp.IsWallTap(sp.nextRoad);
    }
    EXPECT_GT(wallTaps, 50);
}

// The base spawner builds the current car: a lent gift car is not considered.
TEST_F(BaseSpawner, BuildsTheCurrentCarNotTheGiftCar) {
    BaseTrack track({"Test/Plain", "City/Road0"}, [] {
        PlayerPrefs::SetInt("TemporaryGift", 1);
        PlayerPrefs::SetInt("TempCar", 5);
    });
    EXPECT_EQ(track.base().levelSettings.carName, GameData::Get().cars[0].carName);
}

}  // namespace
}  // namespace vx::test
