// The --autoplay driver on City: what it costs beside the game's own frame, and how long it survives.
//
//   BM_GameFrame      reference: a City race frame without the driver (driven straight with the obstacles hidden,
//                     so it never ends)
//   BM_DriverFrame    a City race frame with the driver racing, by the touch areas and by the keyboard (the frames
//                     of a crash and its replay left out):
//                     per frame time, times real time, plans, and heap allocations per frame, which must be none
//   BM_Survival       one race per seed from the start tap to the crash, at most VX_SURVIVAL_CAP game seconds
//                     (default 600), for the touch areas and the keyboard, for a player past the first five races
//                     (obstacles 15 apart, the harder case) and for a new one; counters: median and worst survival
//                     in game seconds, races that reached the cap, the mean time between crashes, wall-tap wins and
//                     score per race, and how fast the races ran against real time (scene loads included)
//
//   BM_MapSurvival    every map, VX_MAP_SEEDS races each (default 4) of at most VX_MAP_CAP seconds (default 300),
//                     for a player past the first five races: the median per map and the worst map's
//
// VX_SURVIVAL_SEEDS (default 10), VX_SURVIVAL_FIRST (the first seed, default 1) and VX_SURVIVAL_CAP set the survival
// runs; run as a test (--brief) all of them take one or two short races. VX_AUTOPILOT_TRACE=1
// prints each race (with the shields it took), what each crash hit and how the driver's last plans saw it coming;
// VX_AUTOPILOT_TRACE=2 adds the obstacles around the crash and the car's path through them.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationCounter.h"
#include "app/AutoPilot.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "run/CarController.h"
#include "run/GameManager.h"
#include "services/Levels.h"
#include "support/RacePlayer.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

using Clock = std::chrono::steady_clock;

double EnvNumber(const char* name, double fallback) {
    const char* s = std::getenv(name);
    return s ? std::atof(s) : fallback;
}

// Starts a City race and lets it settle (pools built, first recycles done).
void StartRace(SceneHarness& h, bool hideObstacles) {
    Input::Reset();
    h.Load("City");
    h.Step(5);
    if (!GameManager::instance->isGameStarted) h.Tap("startButton");
    if (hideObstacles) {
        // The spawner keeps recycled obstacles hidden while this is set; the ones on the road go now.
        GameManager::instance->isHideObstacle = true;
        for (GameObject* o : TrackSpawner::instance->obstacles)
            if (o) o->SetActive(false);
    }
    h.Step(3000);
}

void ReportFrameTime(benchmark::State& state, double seconds, int64_t frames) {
    const double perFrame = frames > 0 ? seconds / static_cast<double>(frames) : 0;
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["realtime_x"] = perFrame > 0 ? 0.02 / perFrame : 0;
}

void BM_GameFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    StartRace(h, true);
    int64_t frames = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        Engine::Frame();
        ++frames;
    }
    ReportFrameTime(state, std::chrono::duration<double>(Clock::now() - t0).count(), frames);
    if (!test::CarIsRacing()) bench::Fail(state, "the straight run crashed");
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_DriverFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Application::useKeyboard = state.range(0) == 1;
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    test::MakeRegularPlayer();
    h.Load("City");
    AutoPilot::Attach();
    h.StepUntil(test::CarIsRacing, 300);
    h.Step(500);
    uint64_t allocs = 0;
    int64_t frames = 0;
    double seconds = 0;
    const long plansBefore = AutoPilot::instance->plans;
    const long stepsBefore = AutoPilot::instance->planSteps;
    for (auto _ : state) {
        // A crash and its replay (a new scene) are not race frames: skip to the next race, past the frames in
        // which the new scene fills its pools and its connectivity check (a worker thread) runs.
        if (!test::CarIsRacing()) {
            state.PauseTiming();
            h.StepUntil(test::CarIsRacing, 1000);
            h.Step(300);
            state.ResumeTiming();
            continue;
        }
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        const auto t0 = Clock::now();
        Engine::Frame();
        const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
        const bool counted = test::CarIsRacing();
        bench::EndWatch(counted && bench::Allocations() != before);
        if (counted) {
            allocs += bench::Allocations() - before;
            seconds += dt;
            ++frames;
        }
    }
    ReportFrameTime(state, seconds, frames);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    const double plans = static_cast<double>(AutoPilot::instance->plans - plansBefore);
    state.counters["frames_per_plan"] = plans > 0 ? static_cast<double>(frames) / plans : 0;
    state.counters["steps_per_plan"] =
        plans > 0 ? static_cast<double>(AutoPilot::instance->planSteps - stepsBefore) / plans : 0;
    if (allocs > 0) bench::Fail(state, "a race frame with the driver allocated on the heap");
    if (AutoPilot::instance->lineMisses > 0) bench::Fail(state, "the car left the line the driver predicted");
    Destroy(AutoPilot::instance->gameObject());
    h.Step();
    Application::useKeyboard = false;
}
BENCHMARK(BM_DriverFrame)->ArgName("keyboard")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Prints the track objects around the car where it crashed.
void TraceCrash(uint32_t seed, const glm::vec3& at, float heading, float speed) {
    const TrackSpawner* sp = TrackSpawner::instance;
    std::fprintf(stderr, "seed %u crash at x %.2f travel %.1f heading %.3f speed %.3f\n", seed, at.x,
                 sp ? sp->RoadTravel() : 0.f, heading, speed);
    GameObject* road = GameObject::FindWithTag("MainRoad");
    if (!road) return;
    std::vector<Collider*> colliders;
    road->GetComponentsInChildren<Collider>(colliders);
    for (Collider* c : colliders) {
        const glm::vec3 centre = c->boundsCenter(), ext = c->boundsExtents();
        if (std::abs(centre.z - at.z) > ext.z + 4 || std::abs(centre.x - at.x) > ext.x + 3) continue;
        if (std::abs(centre.y - at.y) > ext.y + 2) continue;
        std::fprintf(stderr, "  near: %s [%s]%s centre (%.2f %.2f %.2f) extents (%.2f %.2f %.2f)\n",
                     c->gameObject().name.c_str(), c->gameObject().tag.c_str(), c->isTrigger ? " trigger" : "",
                     centre.x, centre.y, centre.z, ext.x, ext.y, ext.z);
    }
}

struct Race {
    double seconds = 0;  // game time from the start tap to the crash (or the cap)
    bool capped = false;
    int score = 0;
    long wallTapWins = 0;
    double wallSeconds = 0;
    long frames = 0;
    int shields = 0;  // shields taken
};

Race RaceOnce(uint32_t seed, bool keyboard, bool regular, double capSeconds, std::string_view scene = "City") {
    const bool trace = std::getenv("VX_AUTOPILOT_TRACE") != nullptr;
    Application::useKeyboard = keyboard;
    Race race;
    const auto t0 = Clock::now();
    {
        SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = seed});
        if (regular) test::MakeRegularPlayer();
        h.Load(scene);
        AutoPilot::Attach();
        const long cap = static_cast<long>(capSeconds / 0.02);
        long steps = 0;
        glm::vec3 lastAt{0};
        float lastHeading = 0, lastSpeed = 0;
        // Frames since the car last took the driver's steering, and what last drove it instead.
        long sinceControl = 0;
        const char* lastRoutine = "none";
        // The last frames the driver steered: where the car was and what the plan in force expected.
        struct Sample {
            long frame;
            float x, heading;
            int steer, planned;
            long plans, misses, hard;
        };
        std::array<Sample, 300> history{};
        long samples = 0;
        bool started = false;
        bool hadShield = false;
        // With VX_AUTOPILOT_TRACE=2, the road as the car drove it, in the track container's frame: every obstacle
        // shown (its bounds' centre and half sizes) and the car's path.
        struct Seen {
            float placedY, x, y, ex, ey;
        };
        std::vector<Seen> seenObstacles;
        std::vector<glm::vec2> carPath;
        const bool layout = trace && std::string_view(std::getenv("VX_AUTOPILOT_TRACE")) == "2";
        while (steps < cap && race.frames < cap * 2) {
            h.Step();
            ++race.frames;
            if (!started) {
                started = test::CarIsRacing();
                continue;
            }
            if (!test::CarIsRacing()) break;
            // Game time: the frames in which the game was not frozen (tutorial panels).
            if (Time::timeScale > 0) ++steps;
            const TrackSpawner* sp = TrackSpawner::instance;
            const GameManager* gm = GameManager::instance;
            race.score = gm->score;
            if (gm->hasShield && !hadShield) ++race.shields;
            hadShield = gm->hasShield;
            race.wallTapWins = sp->wallTapWins;
            if (!trace) continue;
            if (layout) {
                GameObject* road = GameObject::FindWithTag("MainRoad");
                const Transform& rt = road->transform();
                const glm::vec3 c = rt.InverseTransformPoint(sp->currentCar->transform().position());
                carPath.push_back({c.x, c.y});
                for (GameObject* o : sp->obstacles) {
                    if (!o || !o->activeSelf()) continue;
                    const glm::vec3 p = o->transform().localPosition();
                    // An obstacle is seen once per place it is recycled to.
                    bool known = false;
                    for (const Seen& k : seenObstacles) known |= k.placedY == p.y;
                    if (!known) {
                        std::vector<Collider*> cs;
                        o->GetComponentsInChildren<Collider>(cs);
                        glm::vec3 lo(1e9f), hi(-1e9f);
                        for (Collider* cc : cs) {
                            const glm::vec3 a = rt.InverseTransformPoint(cc->boundsCenter() - cc->boundsExtents());
                            const glm::vec3 b = rt.InverseTransformPoint(cc->boundsCenter() + cc->boundsExtents());
                            lo = glm::min(lo, glm::min(a, b));
                            hi = glm::max(hi, glm::max(a, b));
                        }
                        seenObstacles.push_back(
                            {p.y, (lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (hi.x - lo.x) / 2, (hi.y - lo.y) / 2});
                    }
                }
            }
            lastAt = sp->currentCar->transform().position();
            const CarController* car = CarController::EnabledOn(*sp->currentCar);
            if (car) {
                lastHeading = car->heading();
                lastSpeed = car->carSpeed;
            }
            if (car && car->isMayMove && !gm->isWallTapStage) {
                ++sinceControl;
                const AutoPilot& ap = *AutoPilot::instance;
                history[static_cast<std::size_t>(samples++) % history.size()] = {
                    race.frames,        lastAt.x, lastHeading,   ap.steer,
                    ap.plannedSurvival, ap.plans, ap.lineMisses, ap.hardPlans};
            } else {
                sinceControl = 0;
                lastRoutine =
                    gm->isWallTapStage ? "wall ride" : (car && car->isLockWheels ? "360 spin" : "wall return");
            }
        }
        race.capped = steps >= cap;
        race.seconds = static_cast<double>(steps) * 0.02;
        if (!race.capped && trace) {
            TraceCrash(seed, lastAt, lastHeading, lastSpeed);
            std::fprintf(stderr, "  the driver had the car for %ld frames since the last %s\n", sinceControl,
                         lastRoutine);
            // The steps each of the last plans expected to stay clear (a trap coming into sight shows as a count
            // down), then the last frames one by one.
            std::string plans;
            long lastPlan = -1;
            for (long i = std::max(0L, samples - static_cast<long>(history.size())); i < samples; ++i) {
                const Sample& e = history[static_cast<std::size_t>(i) % history.size()];
                if (e.plans == lastPlan) continue;
                lastPlan = e.plans;
                plans += " " + std::to_string(e.planned);
            }
            std::fprintf(stderr, "  planned clear steps:%s\n", plans.c_str());
            if (layout && !carPath.empty()) {
                // Along the road from where the car crashed.
                const float endY = carPath.back().y;
                for (const Seen& k : seenObstacles)
                    if (k.y > endY - 160 && k.y < endY + 200)
                        std::fprintf(stderr, "  obstacle at %+.1f: x %.2f, half sizes %.2f across, %.2f along\n",
                                     k.y - endY, k.x, k.ex, k.ey);
                float nextY = endY - 160;
                for (const glm::vec2& c : carPath)
                    if (c.y >= nextY) {
                        std::fprintf(stderr, "  car at %+.1f: x %.2f\n", c.y - endY, c.x);
                        nextY = c.y + 3;
                    }
            }
            for (long i = std::max(0L, samples - 48); i < samples; ++i) {
                const Sample& e = history[static_cast<std::size_t>(i) % history.size()];
                std::fprintf(stderr,
                             "  frame %ld x %.2f heading %.3f steer %d planned %d plans %ld misses %ld hard %ld\n",
                             e.frame, e.x, e.heading, e.steer, e.planned, e.plans, e.misses, e.hard);
            }
        }
        Destroy(AutoPilot::instance->gameObject());
        h.Step();
    }
    race.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Application::useKeyboard = false;
    return race;
}

void BM_Survival(benchmark::State& state) {
    Log::SetQuiet(true);
    const bool keyboard = state.range(0) == 1;
    const bool regular = state.range(1) == 1;
    const int seeds = static_cast<int>(EnvNumber("VX_SURVIVAL_SEEDS", bench::Brief(10, 1)));
    const double cap = EnvNumber("VX_SURVIVAL_CAP", bench::Brief(600, 30));
    const int first = static_cast<int>(EnvNumber("VX_SURVIVAL_FIRST", 1));
    for (auto _ : state) {
        std::vector<double> lasted;
        double game = 0, wall = 0;
        int capped = 0;
        long scores = 0, wallTapWins = 0;
        for (int s = 1; s <= seeds; ++s) {
            const Race r = RaceOnce(static_cast<uint32_t>(first + s - 1), keyboard, regular, cap);
            lasted.push_back(r.seconds);
            game += static_cast<double>(r.frames) * 0.02;
            wall += r.wallSeconds;
            capped += r.capped;
            scores += r.score;
            wallTapWins += r.wallTapWins;
            if (std::getenv("VX_AUTOPILOT_TRACE"))
                std::fprintf(stderr, "seed %d: %.1f s%s, score %d, wall-tap wins %ld, shields %d\n", first + s - 1,
                             r.seconds, r.capped ? " (cap)" : "", r.score, r.wallTapWins, r.shields);
        }
        std::sort(lasted.begin(), lasted.end());
        const std::size_t n = lasted.size();
        const double races = static_cast<double>(n);
        state.counters["median_s"] = n % 2 ? lasted[n / 2] : (lasted[n / 2 - 1] + lasted[n / 2]) / 2;
        state.counters["worst_s"] = lasted.front();
        state.counters["capped"] = capped;
        // The mean game time between two crashes over all the races (the capped ones count their time).
        double total = 0;
        for (double t : lasted) total += t;
        const int crashes = static_cast<int>(n) - capped;
        state.counters["between_crashes_s"] = total / std::max(1, crashes);
        state.counters["score"] = static_cast<double>(scores) / races;
        state.counters["wall_tap_wins"] = static_cast<double>(wallTapWins) / races;
        state.counters["realtime_x"] = wall > 0 ? game / wall : 0;
    }
}
BENCHMARK(BM_Survival)
    ->ArgNames({"keyboard", "regular"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Every map, a few seeds each, for a player past the first five races: the median survival per map and the worst
// map's. Counters: <map>_s (median game seconds, at most the cap), worst_map_s, and the races that crashed.
void BM_MapSurvival(benchmark::State& state) {
    Log::SetQuiet(true);
    const bool keyboard = state.range(0) == 1;
    const int seeds = static_cast<int>(EnvNumber("VX_MAP_SEEDS", bench::Brief(4, 1)));
    const double cap = EnvNumber("VX_MAP_CAP", bench::Brief(300, 10));
    for (auto _ : state) {
        double worst = 1e9;
        int crashed = 0;
        for (Levels level : AllLevels()) {
            const std::string name(LevelName(level));
            if (const char* only = std::getenv("VX_MAP"); only && name != only) continue;
            std::vector<double> lasted;
            for (int s = 1; s <= seeds; ++s) {
                const Race r = RaceOnce(static_cast<uint32_t>(s), keyboard, true, cap, name);
                lasted.push_back(r.seconds);
                crashed += !r.capped;
                if (std::getenv("VX_AUTOPILOT_TRACE"))
                    std::fprintf(stderr, "%s seed %d: %.1f s%s\n", name.c_str(), s, r.seconds,
                                 r.capped ? " (cap)" : "");
            }
            std::sort(lasted.begin(), lasted.end());
            const std::size_t n = lasted.size();
            const double median = n % 2 ? lasted[n / 2] : (lasted[n / 2 - 1] + lasted[n / 2]) / 2;
            state.counters[name + "_s"] = median;
            worst = std::min(worst, median);
        }
        state.counters["worst_map_s"] = worst;
        state.counters["crashed"] = crashed;
    }
}
BENCHMARK(BM_MapSurvival)->ArgName("keyboard")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
