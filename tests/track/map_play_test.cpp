// Every map played by the real program, headless, for two minutes of game time by the autoplay driver with a car
// that races it: the program ends cleanly, and its trace (one line per physics step) keeps the map's rules: the
// segments 230 apart, the obstacles D apart, and every obstacle placed within its rule's range.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/ProgramRun.h"
#include "services/Levels.h"
#include "track/ObstacleRing.h"
#include "track/RoadCourse.h"

namespace vx {
namespace {

struct Play {
    Levels map;
    int car;  // a car that races only this map where there is one, so that replays stay on it
    int dEasy, dHard;
    float bound;
    bool winding;
};

const Play kPlays[] = {
    {Levels::City, 0, 20, 15, 14, false},       {Levels::Bridge, 9, 20, 20, 13, false},
    {Levels::Farmland, 2, 20, 15, 14, false},   {Levels::Touge, 3, 20, 40, 14, true},
    {Levels::Wardesert, 10, 20, 20, 14, false}, {Levels::Zombieland, 6, 20, 20, 14, false},
    {Levels::Desert, 4, 40, 25, 11.5f, false},  {Levels::Rally, 13, 20, 40, 14, true},
    {Levels::Port, 7, 25, 25, 11.5f, false},    {Levels::AuBeach, 5, 20, 15, 14, false},
    {Levels::RusWinter, 8, 20, 15, 13, false},  {Levels::SurfSpot, 7, 20, 20, 13, false},
    {Levels::Formula1, 12, 20, 20, 13, false},  {Levels::SkyRocks, 15, 20, 25, 13, false},
};

void PrintTo(const Play& p, std::ostream* os) { *os << LevelName(p.map); }

struct Stats {
    long steps = 0, onMap = 0, placements = 0, recycles = 0, firstCrash = -1;
};

// One run of the program; checks the trace's steps on this map and counts them.
Stats PlayOnce(const Play& play, uint32_t seed) {
    Stats st;
    const std::string map(LevelName(play.map));
    const std::string spawner = play.map == Levels::Zombieland ? "SpawnManagerCity" : "SpawnManager" + map;
    e2e::TempDir dir("play-" + map);
    EXPECT_EQ(
        e2e::RunProgram({"prefs", "set", "Current Car", std::to_string(play.car), "--data-dir", dir.path.string()})
            .exitCode,
        0);
    const std::string trace = (dir.path / "trace.jsonl").string();
    const e2e::ProgramResult r =
        e2e::RunProgram({"--headless", "--scene", map, "--autoplay", "--frames", "9000", "--seed", std::to_string(seed),
                         "--trace", trace, "--data-dir", dir.path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.summary().is_object()) << r.out;

    std::ifstream in(trace);
    std::string line;
    nlohmann::json prev;
    int loadRaces = 0;
    while (std::getline(in, line)) {
        const nlohmann::json s = nlohmann::json::parse(line);
        ++st.steps;
        if (st.firstCrash < 0 && s.value("crashState", 0) != 0) st.firstCrash = st.steps;
        // Only steps on this map (a replay may draw another of the car's maps), and within one load of it.
        if (s["spawner"] != spawner) {
            prev = nullptr;
            continue;
        }
        ++st.onMap;
        const bool sameLoad = prev.is_object() && s["begin"].get<float>() >= prev["begin"].get<float>() &&
                              s["beginObstacle"].get<float>() >= prev["beginObstacle"].get<float>();
        // The ring's spacing is fixed for the load by the race count it started with.
        if (!sameLoad) loadRaces = s["raceCount"].get<int>();
        if (sameLoad) {
            const float dBegin = s["begin"].get<float>() - prev["begin"].get<float>();
            EXPECT_TRUE(dBegin == 0 || std::abs(dBegin - 230) < 1e-3f) << "step " << st.steps << ": " << dBegin;
            st.recycles += dBegin > 0;
            const int d = s["obstacleDistance"].get<int>();
            const bool hard = loadRaces >= 6 && s["isAvoidanceLevel"].get<bool>();
            EXPECT_EQ(d, hard ? play.dHard : play.dEasy) << "step " << st.steps;
            const float dObstacle = s["beginObstacle"].get<float>() - prev["beginObstacle"].get<float>();
            EXPECT_TRUE(dObstacle == 0 || std::abs(dObstacle - static_cast<float>(d)) < 1e-3f) << "step " << st.steps;
            if (s["placements"].get<long>() > prev["placements"].get<long>()) {
                ++st.placements;
                const float x = s["placedX"].get<float>();
                const auto rule = static_cast<ObstacleRing::Rule>(s["placedRule"].get<int>());
                if (rule == ObstacleRing::Rule::After360 && s["isAvoidanceLevel"].get<bool>()) {
                    EXPECT_NEAR(std::abs(x), play.bound, 1e-3f) << "step " << st.steps;
                } else if (rule == ObstacleRing::Rule::Anywhere && play.winding) {
                    const road::WindingBand& band = road::BandAt(s["placedU"].get<float>());
                    EXPECT_TRUE(ObstacleRing::Range(band.obstacles, false, 0).Contains(x)) << "step " << st.steps;
                } else {
                    EXPECT_LE(std::abs(x), play.bound + 1e-3f) << "step " << st.steps;
                }
            }
        }
        prev = s;
    }
    return st;
}

class MapPlay : public ::testing::TestWithParam<Play> {};

TEST_P(MapPlay, TwoMinutesKeepTheMapsRules) {
    const Play& play = GetParam();
    // Two minutes of game time on the map (a step is 0.02 s): more runs where replays went to another map.
    Stats total;
    long firstCrash = -1;
    for (uint32_t seed = 7; seed < 12 && total.onMap < 6000; ++seed) {
        const Stats st = PlayOnce(play, seed);
        if (firstCrash < 0) firstCrash = st.firstCrash;
        total.onMap += st.onMap;
        total.recycles += st.recycles;
        total.placements += st.placements;
        if (HasFailure()) return;
    }
    EXPECT_GE(total.onMap, 6000);
    EXPECT_GT(total.recycles, 10);
    EXPECT_GT(total.placements, 100);
    RecordProperty("firstCrashSteps", static_cast<int>(firstCrash));
    std::printf("%-10s first crash after %6.1f s of game time; %ld segments recycled\n", LevelName(play.map).data(),
                firstCrash < 0 ? -1.0 : static_cast<double>(firstCrash) * 0.02, total.recycles);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapPlay, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(LevelName(info.param.map)); });

}  // namespace
}  // namespace vx
