// The cost of loading each map's race scene and of one frame of its race, and the heap allocations of that frame,
// which must be none once the scene has loaded. Allocations are counted by the replaced global operator new of
// AllocationCounter.h. Each map races a car of the catalogue that plays it.
//
//   BM_Load/<Map>          building the map's scene (pools, templates, interface) and its first frame, after one
//                          untimed load that leaves the program's one-time work (data, template meshes) done
//   BM_RaceFrame/<Map>     a running race with the obstacles hidden, the car held on the middle of the course, so
//                          that it never ends: the road, recycling, coins, the interface counters and the wall-tap
//                          zones it passes
//   BM_CityAutopilotFrame  the --autoplay driver racing City; frames after a crash are left out
#include <string>

#include "AllocationCounter.h"
#include "app/AutoPilot.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "run/GameManager.h"
#include "services/GameData.h"
#include "services/Services.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

// Long enough to pass a few wall-tap zones, so that the routine pool has grown to its working size.
constexpr int kWarmUpFrames = 3000;

// The first catalogue car that races the map.
int CarFor(Levels map) {
    const auto& cars = GameData::LoadDefault().cars;
    for (std::size_t i = 0; i < cars.size(); ++i)
        for (Levels l : cars[i].level)
            if (l == map) return static_cast<int>(i);
    return 0;
}

void LoadMap(SceneHarness& h, Levels map) {
    Input::Reset();
    // The connectivity probe answers at once: a real one ends on its own time, which under load can fall into a
    // measured frame (its answer allocates).
    Services::hooks.checkConnectivity = [](Behaviour&, std::function<void(bool)> done) { done(false); };
    PlayerPrefs::SetInt("Current Car", CarFor(map));
    // Past the first-start tutorials (Zombieland's freezes the run until its OK).
    PlayerPrefs::SetInt("ShownZombieTutorial", 1);
    h.Load(LevelName(map));
}

// Keeps the car on the middle of the drivable course where it is, the way a careful driver would, and the
// obstacles hidden (a hide-obstacles power-up taken on the way would otherwise run out).
void HoldOnCourse() {
    TrackSpawner* sp = TrackSpawner::instance;
    if (!sp || !sp->currentCar) return;
    GameManager::instance->isHideObstacle = true;
    const LateralRange course = sp->DrivableAt(sp->RoadTravel());
    Transform& car = sp->currentCar->transform();
    glm::vec3 p = car.position();
    p.x = (course.min + course.max) / 2;
    car.SetPosition(p);
}

// Starts a race on the map and lets it settle (pools built, first recycles done).
void StartRace(SceneHarness& h, Levels map, bool hideObstacles) {
    LoadMap(h, map);
    h.Step(5);
    // The autopilot, once attached, taps by itself.
    if (!GameManager::instance->isGameStarted) h.Tap("startButton");
    if (hideObstacles) {
        // The spawner keeps recycled obstacles hidden while this is set; the ones on the road go now.
        GameManager::instance->isHideObstacle = true;
        for (GameObject* o : TrackSpawner::instance->obstacles)
            if (o) o->SetActive(false);
        // Nor does the secret car come.
        TrackSpawner::instance->setSectetCarObstacle = true;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (hideObstacles) HoldOnCourse();
        h.Step();
    }
}

void Report(benchmark::State& state, uint64_t allocs, int64_t frames) {
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    if (allocs > 0) bench::Fail(state, "a race frame allocated on the heap");
}

void BM_Load(benchmark::State& state, Levels map) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    LoadMap(h, map);
    h.Step();
    for (auto _ : state) {
        LoadMap(h, map);
        h.Step();
    }
}

void BM_RaceFrame(benchmark::State& state, Levels map) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    StartRace(h, map, true);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        HoldOnCourse();
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        Engine::Frame();
        allocs += bench::Allocations() - before;
        bench::EndWatch(true);
        ++frames;
    }
    if (GameManager::instance->crashState != 0) bench::Fail(state, "the held run crashed");
    Report(state, allocs, frames);
    state.counters["score"] = GameManager::instance->score;
    state.counters["travel"] = TrackSpawner::instance->RoadTravel();
}

const bool kMapBenchmarks = [] {
    for (Levels map : AllLevels()) {
        const std::string name(LevelName(map));
        benchmark::RegisterBenchmark(("BM_Load/" + name).c_str(), BM_Load, map)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RaceFrame/" + name).c_str(), BM_RaceFrame, map)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

void BM_CityAutopilotFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    StartRace(h, Levels::City, false);
    AutoPilot::Attach();
    h.Step(5);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // A crash makes its effects and the driver, and the autopilot then replays (a new scene): restart the
        // measurement on a fresh race rather than count those frames.
        if (!GameManager::instance || GameManager::instance->crashState != 0) {
            state.PauseTiming();
            StartRace(h, Levels::City, false);
            AutoPilot::Attach();
            h.Step(5);
            state.ResumeTiming();
        }
        const uint64_t before = bench::Allocations();
        const bool racing = GameManager::instance->crashState == 0;
        bench::Watch(racing);
        Engine::Frame();
        const bool counted = racing && GameManager::instance && GameManager::instance->crashState == 0;
        bench::EndWatch(counted);
        if (counted) {
            allocs += bench::Allocations() - before;
            ++frames;
        }
    }
    Report(state, allocs, frames);
}
BENCHMARK(BM_CityAutopilotFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
