// Every map's spawner in its real scene, one row per map of the rules table: the ring and the car, the obstacle
// ring before and from the sixth race, the recycle threshold, bounds, wall lanes and turns, and the pick-ups,
// coins, magnet and run events. Each row races a car of the catalogue that plays the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "support/track_fixture.h"

namespace vx::test {
namespace {

glm::vec3 Local(const GameObject* go) { return go->transform().localPosition(); }

bool SameRotation(const glm::quat& a, const glm::vec3& euler) {
    return std::abs(glm::dot(glm::normalize(a), Transform::FromEuler(euler))) > 0.9999f;
}

// How a recycled "Obstacle" ends up turned: not at all, (r, 90, 90), (0, 0, r) or fixed angles.
enum class Turn { None, RandomX, RandomZ, Fixed };

struct Row {
    const char* name;
    Levels map;
    int car;  // catalogue index of a car that races the map
    // Ring and car.
    int segments;
    int segmentTemplate;  // -1: every template in turn
    bool wallTaps;
    glm::vec3 spawn;
    // Obstacle ring (the slots' templates in their laid-out order, before and from the sixth race).
    int dEasy, dHard;
    std::vector<int> easy, hard;
    std::optional<glm::vec3> createdAt;
    bool shuffled;
    float threshold;
    float bound;
    LateralRange besideLeftWall, besideRightWall;
    Turn turn;
    glm::vec3 turnAngles;
    // Pick-ups, coins, magnet, events.
    float turn360Range;  // 0: never placed for this car
    int coinSpacings;    // -1: by the winding band
    int coinPool;
    std::array<int, 4> hideRow;
    float magnetDivisor;  // 0: no magnet
    bool assists;
    bool checkMagnetOnShield;
};

std::vector<int> Same(int k, int n) { return std::vector<int>(static_cast<std::size_t>(n), k); }

const glm::vec3 kSpawn{0, 0.53f, 0};
const LateralRange kLeftHalf14{-14, 0}, kRightHalf14{0, 14}, kLeft13{-13, -3}, kRight13{3, 13}, kLeft115{-11.5f, -2.5f},
    kRight115{2.5f, 11.5f}, kNone{0, 0};
const std::array<int, 4> kRow{10, 12, 14, 16}, kNear{5, 6, 7, 8};

// Cars: 0 Sparrow, 1 Pebble (three templates of each), 2 Mule (one of each: the tractor), 4 Scarab (six obstacle
// templates), 5 Gull (four), 6 Hearse (zombies), 7 Marlin (four), 8 Husky, 9 Cobble (two of each), 10 Tumbleweed,
// 12 Viper, 13 Mantis (two segment templates, no 360), 15 Condor, 21 Tempest (three segment, two obstacle
// templates).
const Row kRows[] = {
    {.name = "City",
     .map = Levels::City,
     .car = 0,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 15,
     .easy = Same(0, 10),
     .hard = Same(0, 10),
     .shuffled = false,
     .threshold = 5,
     .bound = 14,
     .besideLeftWall = kLeftHalf14,
     .besideRightWall = kRightHalf14,
     .turn = Turn::RandomX,
     .turnAngles = {0, 90, 90},
     .turn360Range = 9,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = false},
    {.name = "AuBeach",
     .map = Levels::AuBeach,
     .car = 5,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 15,
     .easy = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3},
     .hard = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3},
     .createdAt = glm::vec3{0, 0, 0},
     .shuffled = true,
     .threshold = 10,
     .bound = 14,
     .besideLeftWall = kLeftHalf14,
     .besideRightWall = kRightHalf14,
     .turn = Turn::None,
     .turn360Range = 9,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = false},
    {.name = "Bridge",
     .map = Levels::Bridge,
     .car = 9,
     .segments = 13,
     .segmentTemplate = 1,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 20,
     .easy = Same(1, 10),
     .hard = Same(1, 10),
     .shuffled = false,
     .threshold = 5,
     .bound = 13,
     .besideLeftWall = kLeft13,
     .besideRightWall = kRight13,
     .turn = Turn::None,
     .turn360Range = 9,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = false},
    {.name = "Desert",
     .map = Levels::Desert,
     .car = 4,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 40,
     .dHard = 25,
     .easy = {0, 1, 2, 3, 4},
     .hard = {0, 1, 2, 3, 4, 5},
     .createdAt = glm::vec3{270, 90, 90},
     .shuffled = true,
     .threshold = 15,
     .bound = 11.5f,
     .besideLeftWall = kLeft115,
     .besideRightWall = kRight115,
     .turn = Turn::None,
     .turn360Range = 7,
     .coinSpacings = 1,
     .coinPool = 9,
     .hideRow = kNear,
     .magnetDivisor = 150,
     .assists = false,
     .checkMagnetOnShield = false},
    {.name = "Farmland",
     .map = Levels::Farmland,
     .car = 1,
     .segments = 13,
     .segmentTemplate = 2,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 15,
     .easy = Same(2, 10),
     .hard = Same(2, 10),
     .shuffled = false,
     .threshold = 5,
     .bound = 14,
     .besideLeftWall = kLeftHalf14,
     .besideRightWall = kRightHalf14,
     .turn = Turn::RandomX,
     .turnAngles = {0, 90, 90},
     .turn360Range = 9,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = false},
    {.name = "FarmlandTractor",
     .map = Levels::Farmland,
     .car = 2,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 15,
     .easy = Same(0, 10),
     .hard = Same(0, 10),
     .shuffled = false,
     .threshold = 5,
     .bound = 14,
     .besideLeftWall = kLeftHalf14,
     .besideRightWall = kRightHalf14,
     .turn = Turn::RandomZ,
     .turnAngles = {0, 0, 0},
     .turn360Range = 9,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = false},
    {.name = "Formula1",
     .map = Levels::Formula1,
     .car = 12,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 20,
     .easy = Same(0, 10),
     .hard = Same(0, 10),
     .shuffled = false,
     .threshold = 10,
     .bound = 13,
     .besideLeftWall = kLeft13,
     .besideRightWall = kRight13,
     .turn = Turn::Fixed,
     .turnAngles = {0, 0, 90},
     .turn360Range = 7,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = true},
    {.name = "Port",
     .map = Levels::Port,
     .car = 7,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 25,
     .dHard = 25,
     .easy = {0, 0, 1, 1, 2, 2, 3, 3},
     .hard = {0, 0, 1, 1, 2, 2, 3, 3},
     .createdAt = glm::vec3{0, 90, 90},
     .shuffled = true,
     .threshold = 15,
     .bound = 11.5f,
     .besideLeftWall = kLeft115,
     .besideRightWall = kRight115,
     .turn = Turn::None,
     .turn360Range = 7,
     .coinSpacings = 1,
     .coinPool = 9,
     .hideRow = kNear,
     .magnetDivisor = 150,
     .assists = false,
     .checkMagnetOnShield = false},
    {.name = "Rally",
     .map = Levels::Rally,
     .car = 13,
     .segments = 26,
     .segmentTemplate = -1,
     .wallTaps = false,
     .spawn = {-11, 0.53f, 0},
     .dEasy = 20,
     .dHard = 40,
     .easy = Same(0, 10),
     .hard = Same(0, 5),
     .createdAt = glm::vec3{0, 0, 0},
     .shuffled = false,
     .threshold = 5,
     .bound = 14,
     .besideLeftWall = kNone,
     .besideRightWall = kNone,
     .turn = Turn::None,
     .turn360Range = 0,
     .coinSpacings = -1,
     .coinPool = 0,
     .hideRow = kRow,
     .magnetDivisor = 0,
     .assists = false,
     .checkMagnetOnShield = false},
    {.name = "RusWinter",
     .map = Levels::RusWinter,
     .car = 8,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 15,
     .easy = Same(0, 10),
     .hard = Same(0, 10),
     .shuffled = false,
     .threshold = 5,
     .bound = 13,
     .besideLeftWall = kLeft13,
     .besideRightWall = kRight13,
     .turn = Turn::None,
     .turn360Range = 7,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = true},
    {.name = "SkyRocks",
     .map = Levels::SkyRocks,
     .car = 15,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 25,
     .easy = Same(0, 10),
     .hard = Same(0, 8),
     .shuffled = false,
     .threshold = 10,
     .bound = 13,
     .besideLeftWall = kLeft13,
     .besideRightWall = kRight13,
     .turn = Turn::Fixed,
     .turnAngles = {90, 0, 0},
     .turn360Range = 7,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = true},
    {.name = "SurfSpot",
     .map = Levels::SurfSpot,
     .car = 7,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 20,
     .easy = Same(0, 10),
     .hard = Same(0, 10),
     .shuffled = false,
     .threshold = 10,
     .bound = 13,
     .besideLeftWall = kLeft13,
     .besideRightWall = kRight13,
     .turn = Turn::Fixed,
     .turnAngles = {0, 90, 90},
     .turn360Range = 7,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = true},
    {.name = "Touge",
     .map = Levels::Touge,
     .car = 21,
     .segments = 39,
     .segmentTemplate = -1,
     .wallTaps = false,
     .spawn = {-5, 0.53f, 0},
     .dEasy = 20,
     .dHard = 40,
     .easy = Same(0, 10),
     .hard = Same(0, 5),
     .createdAt = glm::vec3{0, 0, 0},
     .shuffled = false,
     .threshold = 5,
     .bound = 14,
     .besideLeftWall = kNone,
     .besideRightWall = kNone,
     .turn = Turn::None,
     .turn360Range = 9,
     .coinSpacings = -1,
     .coinPool = 8,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = false,
     .checkMagnetOnShield = false},
    {.name = "Wardesert",
     .map = Levels::Wardesert,
     .car = 10,
     .segments = 13,
     .segmentTemplate = 0,
     .wallTaps = true,
     .spawn = kSpawn,
     .dEasy = 20,
     .dHard = 20,
     .easy = Same(0, 10),
     .hard = Same(0, 10),
     .shuffled = false,
     .threshold = 5,
     .bound = 14,
     .besideLeftWall = kLeftHalf14,
     .besideRightWall = kRightHalf14,
     .turn = Turn::RandomX,
     .turnAngles = {0, 90, 90},
     .turn360Range = 9,
     .coinSpacings = 2,
     .coinPool = 9,
     .hideRow = kRow,
     .magnetDivisor = 130,
     .assists = true,
     .checkMagnetOnShield = true},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class MapRules : public ::testing::TestWithParam<Row> {};

// The ring's size and template, the wall-tap segments, Rally's turned-about segments, and where the car starts.
TEST_P(MapRules, RingAndCar) {
    const Row& row = GetParam();
    MapTrack track(row.map, row.car);
    TrackSpawner& sp = track.sp();
    EXPECT_EQ(sp.spawnerName, "SpawnManager" + std::string(LevelName(row.map)));
    ASSERT_EQ(static_cast<int>(sp.roads.size()), row.segments);
    const int n = static_cast<int>(sp.levelSettings.roads.size());
    for (int i = 0; i < row.segments; ++i) {
        EXPECT_EQ(sp.roadTemplateIndex[i], row.segmentTemplate < 0 ? i % n : row.segmentTemplate) << i;
        const bool left = row.wallTaps && (i == 3 || i == 8), right = row.wallTaps && (i == 4 || i == 9);
        EXPECT_EQ(sp.Kind(i), left ? SegmentKind::WallTapLeft : right ? SegmentKind::WallTapRight : SegmentKind::Plain);
        const bool turned = row.map == Levels::Rally && i >= 7;
        EXPECT_EQ(sp.roads[i].road->CompareTag("Revert"), turned) << i;
        if (turned) {
            EXPECT_TRUE(SameRotation(sp.roads[i].road->transform().localRotation(), {0, 0, 180}));
        }
    }
    // The current segment at 0 and the first copy of template 0 after it (segment n on winding roads) at 230.
    EXPECT_EQ(track.ShownSegments(), 2);
    EXPECT_EQ(sp.nextRoad, row.segmentTemplate < 0 ? n : 1);
    EXPECT_FLOAT_EQ(Local(sp.roads[sp.currentRoad].road).y, 0);
    EXPECT_FLOAT_EQ(Local(sp.roads[sp.nextRoad].road).y, 230);
    const glm::vec3 car = sp.currentCar->transform().position();
    EXPECT_FLOAT_EQ(car.x, row.spawn.x);
    EXPECT_FLOAT_EQ(car.y, row.spawn.y);

    // Recycles: a turned-about segment stands 161.36 further ahead; every segment is drawn in time.
    track.Start();
    track.ParkCar();
    std::vector<bool> drawn(sp.roads.size(), false);
    for (int i = 0; i < 1500; ++i) {
        track.StepAt(sp.begin + 206);
        drawn[static_cast<std::size_t>(sp.nextRoad)] = true;
        const bool turned = sp.roads[sp.nextRoad].road->CompareTag("Revert");
        ASSERT_FLOAT_EQ(Local(sp.roads[sp.nextRoad].road).y, sp.begin + 230 + (turned ? 161.36f : 0)) << i;
    }
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), row.segments);
}

// N and D, the slots' templates, the rotation obstacles get when made, and whether the slot order is shuffled.
TEST_P(MapRules, ObstacleRingBeforeAndFromTheSixthRace) {
    const Row& row = GetParam();
    for (int races : {0, 6}) {
        SCOPED_TRACE(races);
        bool anyShuffled = false;
        for (uint32_t seed : {1u, 2u, 3u}) {
            MapTrack track(
                row.map, row.car, [&] { PlayerPrefs::SetInt("RaceCount", races); }, seed);
            TrackSpawner& sp = track.sp();
            const std::vector<int>& templates = races < 6 ? row.easy : row.hard;
            const int d = races < 6 ? row.dEasy : row.dHard;
            ASSERT_EQ(sp.obstacles.size(), templates.size());
            EXPECT_EQ(sp.obstacleDistance, d);
            // Laid out 20, 20 + D, ... with the templates of the row in that order.
            std::vector<GameObject*> laidOut = sp.obstacles;
            std::sort(laidOut.begin(), laidOut.end(),
                      [](GameObject* a, GameObject* b) { return Local(a).y < Local(b).y; });
            for (std::size_t i = 0; i < laidOut.size(); ++i) {
                EXPECT_FLOAT_EQ(Local(laidOut[i]).y, 20.f + static_cast<float>(d * static_cast<int>(i)));
                EXPECT_LE(std::abs(Local(laidOut[i]).x), 9.f);
                EXPECT_FALSE(laidOut[i]->activeSelf());
                const auto at = std::find(sp.levelObstacles.begin(), sp.levelObstacles.end(), laidOut[i]);
                ASSERT_NE(at, sp.levelObstacles.end());
                EXPECT_EQ(sp.obstacleTemplateIndex[static_cast<std::size_t>(at - sp.levelObstacles.begin())],
                          templates[i])
                    << "slot " << i;
                if (row.createdAt) {
                    EXPECT_TRUE(SameRotation(laidOut[i]->transform().localRotation(), *row.createdAt));
                }
            }
            anyShuffled |= laidOut != sp.obstacles;
            // Winding roads make N copies of every template.
            if (row.segmentTemplate < 0) {
                EXPECT_EQ(sp.levelObstacles.size(), sp.obstacles.size() * sp.obstacleTemplates.size());
            }
        }
        EXPECT_EQ(anyShuffled, row.shuffled);
    }
}

// Recycling after the first tap: the threshold, the bound after a 360 pick-up, the lanes beside the walls and the
// turn a recycled "Obstacle" gets.
TEST_P(MapRules, RecycleThresholdBoundsAndTurn) {
    const Row& row = GetParam();
    MapTrack track(row.map, row.car);
    track.Start();
    track.ParkCar();
    TrackSpawner& sp = track.sp();
    ASSERT_TRUE(track.gm().isGameStarted);

    const long before = sp.recycledObstacles;
    track.StepAt(sp.beginObstacle + row.threshold - 0.02f);
    EXPECT_EQ(sp.recycledObstacles, before);
    track.StepAt(sp.beginObstacle + row.threshold + 0.02f);
    ASSERT_EQ(sp.recycledObstacles, before + 1);

    // Turned at recycle: a random turn spins the obstacle about one axis (where (r, 90, 90) and (0, 0, r) put the
    // model's own y and z), differently each time.
    std::vector<glm::quat> turns;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) track.StepAt(sp.beginObstacle + row.threshold + 0.02f);
        turns.push_back(
            sp.obstacles[(sp.currentObstacle + sp.obstacleCount - 1) % sp.obstacleCount]->transform().localRotation());
    }
    const auto axis = [](const glm::quat& q, const glm::vec3& v) { return glm::normalize(q) * v; };
    const bool varies =
        !SameRotation(turns[0], Transform::ToEuler(turns[1])) || !SameRotation(turns[1], Transform::ToEuler(turns[2]));
    for (const glm::quat& q : turns) {
        switch (row.turn) {
            case Turn::None:
                EXPECT_TRUE(SameRotation(q, row.createdAt.value_or(glm::vec3(0))));
                break;
            case Turn::RandomX: {
                const glm::vec3 want = axis(Transform::FromEuler({0, 90, 90}), {0, 1, 0});
                EXPECT_LT(glm::distance(axis(q, {0, 1, 0}), want), 1e-4f);
                break;
            }
            case Turn::RandomZ:
                EXPECT_LT(glm::distance(axis(q, {0, 0, 1}), glm::vec3(0, 0, 1)), 1e-4f);
                break;
            case Turn::Fixed:
                EXPECT_TRUE(SameRotation(q, row.turnAngles));
                break;
        }
    }
    EXPECT_EQ(varies, row.turn == Turn::RandomX || row.turn == Turn::RandomZ);

    // After a 360 pick-up: exactly at the bound, either side.
    sp.is360 = true;
    sp.isPillar = false;
    sp.limitObstaclesCount = 0;
    for (int i = 0; i < 4; ++i) {
        sp.beginObstacle = track.Travel() - row.threshold - 1;
        sp.RespawnObstacles();
        EXPECT_FLOAT_EQ(std::abs(sp.lastPlacement.x), row.bound) << i;
    }

    // Beside a wall-tap wall (no 360 or pillar in force).
    if (!row.wallTaps) return;
    ASSERT_TRUE(track.RecycleUntilNextIsWallTap());
    track.SetTravel(sp.begin + 100);
    const bool left = sp.Kind(sp.nextRoad) == SegmentKind::WallTapLeft;
    const LateralRange want = left ? row.besideLeftWall : row.besideRightWall;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 300; ++i) {
        sp.is360 = sp.isPillar = false;
        sp.beginObstacle = track.Travel() - row.threshold - 1;
        sp.RespawnObstacles();
        ASSERT_EQ(sp.lastPlacement.rule, ObstacleRing::Rule::WallTapLane);
        lo = std::min(lo, sp.lastPlacement.x);
        hi = std::max(hi, sp.lastPlacement.x);
    }
    EXPECT_GE(lo, want.min);
    EXPECT_LE(hi, want.max);
    EXPECT_GT(hi - lo, (want.max - want.min) * 0.9f);
}

// The 360 pick-up's range (and whether it exists), the plain coin offset, the coin pool, the hide-obstacles row,
// the magnet's pull divisor, the wall-tap assist subscription and the magnet re-check after a shield video.
TEST_P(MapRules, PickUpsCoinsMagnetAndEvents) {
    const Row& row = GetParam();
    MapTrack track(row.map, row.car, [] { PlayerPrefs::SetInt("Has Magnet", 1); });
    track.Start();
    track.ParkCar();
    TrackSpawner& sp = track.sp();

    if (row.turn360Range == 0) {
        EXPECT_EQ(sp.turn360, nullptr);
    } else {
        ASSERT_NE(sp.turn360, nullptr);
        float widest = 0;
        for (int i = 0; i < 400; ++i) {
            sp.RespawnTurn360();
            widest = std::max(widest, std::abs(Local(sp.turn360).x));
            EXPECT_FLOAT_EQ(Local(sp.turn360).y, sp.BeyondFarEnd());
        }
        EXPECT_LE(widest, row.turn360Range);
        EXPECT_GT(widest, row.turn360Range - 0.3f);
    }

    ASSERT_EQ(static_cast<int>(sp.coins.size()), row.coinPool);
    if (row.coinPool > 0) {
        sp.RespawnCoin({3, 1000, 7}, false, 3);
        const glm::vec3 c = Local(sp.coins[3]);
        EXPECT_FLOAT_EQ(c.z, 0);
        if (row.coinSpacings >= 0) {
            EXPECT_FLOAT_EQ(c.y, 1000.f + static_cast<float>(row.coinSpacings * sp.obstacleDistance));
            EXPECT_NEAR(c.x, 3, 1.5f);
        } else {
            EXPECT_FLOAT_EQ(c.y, sp.BeyondFarEnd());
        }
    }

    // The run events take part only for a car entry with both power-ups (the tractor has no hiding one).
    const bool subscribes = sp.levelSettings.hasShield && sp.levelSettings.hasHiding;
    EXPECT_EQ(subscribes, row.name != std::string("FarmlandTractor"));

    // The hide row: slots 5 to 8 (4 to 7 on a winding road, by the ring's spacing).
    GameManager::OnHide.Invoke();
    const int first = row.coinSpacings < 0 ? 4 : 5;
    for (int i = 0; i < 4 && row.coinPool > 0 && subscribes; ++i) {
        const int m = row.coinSpacings < 0 ? first + i : row.hideRow[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(Local(sp.coins[first + i]).y, sp.RingMiddle() + static_cast<float>(m * sp.obstacleDistance))
            << i;
    }

    EXPECT_EQ(sp.hasMagnet, row.magnetDivisor > 0);
    if (row.magnetDivisor > 0) {
        sp.ratio = 0;
        sp.Magnet();
        EXPECT_NEAR(sp.ratio, Time::deltaTime / row.magnetDivisor, 1e-7);
    }

    EXPECT_EQ(GameManager::OnTutorialWallTap.Count(), row.assists && subscribes ? 1u : 0u);
    if (row.assists) {
        EXPECT_EQ(sp.tutorialWallTapCount, 0);
    }
    PlayerPrefs::SetInt("Has Magnet", 0);
    PlayerPrefs::SetInt("Temp Magnet", 1);
    sp.hasMagnet = false;
    GameManager::OnCheckShield.Invoke();
    EXPECT_EQ(sp.hasMagnet, row.checkMagnetOnShield && subscribes);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapRules, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Zombieland is a collect map on the reference rules: six zombies to run into and four obstacles to avoid, 20
// apart whatever the race count, recycled 10 beyond the car, the avoid ones kept off a wall's lane.
TEST(MapRules, ZombielandIsACollectMap) {
    for (int races : {0, 6}) {
        MapTrack track(Levels::Zombieland, 6, [&] { PlayerPrefs::SetInt("RaceCount", races); });
        TrackSpawner& sp = track.sp();
        EXPECT_FALSE(sp.isAvoidanceLevel);
        ASSERT_EQ(sp.obstacles.size(), 10u);
        EXPECT_EQ(sp.obstacleDistance, 20);
        // Templates 0 to 2 (the zombies) twice each, 3 to 6 once, all in the ring.
        std::vector<int> kinds;
        for (GameObject* o : sp.obstacles) {
            const auto at = std::find(sp.levelObstacles.begin(), sp.levelObstacles.end(), o);
            ASSERT_NE(at, sp.levelObstacles.end());
            kinds.push_back(sp.obstacleTemplateIndex[static_cast<std::size_t>(at - sp.levelObstacles.begin())]);
        }
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 4, 5, 6}));
        EXPECT_EQ(sp.coins.size(), 9u);
        EXPECT_TRUE(track.gm().traits.zombieTutorial);
    }
}

}  // namespace
}  // namespace vx::test
