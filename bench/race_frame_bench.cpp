// The cost of one frame of a City race and its heap allocations, which must be none once the scene has loaded.
// Allocations are counted by the replaced global operator new of AllocationCounter.h.
//
//   BM_CityLoad          building the City scene (pools, templates, interface)
//   BM_CityRaceFrame     a running race driven straight with the obstacles hidden, so it never ends: the road,
//                        recycling, coins, the interface counters and the wall-tap zones it passes
//   BM_CityAutopilotFrame  the --autoplay driver racing; frames after a crash are left out
#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "app/AutoPilot.h"
#include "run/GameManager.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

// Long enough to pass a few wall-tap zones, so that the routine pool has grown to its working size.
constexpr int kWarmUpFrames = 3000;

void BM_CityLoad(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    for (auto _ : state) {
        h.Load("City");
        h.Step();
    }
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond);

// Starts a City race and lets it settle (pools built, first recycles done).
void StartRace(SceneHarness& h, bool hideObstacles) {
    Input::Reset();
    h.Load("City");
    h.Step(5);
    // The autopilot, once attached, taps by itself.
    if (!GameManager::instance->isGameStarted) h.Tap("startButton");
    if (hideObstacles) {
        // The spawner keeps recycled obstacles hidden while this is set; the ones on the road go now.
        GameManager::instance->isHideObstacle = true;
        for (GameObject* o : TrackSpawner::instance->obstacles)
            if (o) o->SetActive(false);
    }
    h.Step(kWarmUpFrames);
}

void Report(benchmark::State& state, uint64_t allocs, int64_t frames) {
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    if (allocs > 0) bench::Fail(state, "a race frame allocated on the heap");
}

void BM_CityRaceFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    StartRace(h, true);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        Engine::Frame();
        allocs += bench::Allocations() - before;
        ++frames;
    }
    if (GameManager::instance->crashState != 0) bench::Fail(state, "the straight run crashed");
    Report(state, allocs, frames);
    state.counters["score"] = GameManager::instance->score;
    state.counters["travel"] = TrackSpawner::instance->RoadTravel();
}
BENCHMARK(BM_CityRaceFrame)->Unit(benchmark::kMicrosecond);

void BM_CityAutopilotFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    StartRace(h, false);
    AutoPilot::Attach();
    h.Step(5);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // A crash makes its effects and the driver, and the autopilot then replays (a new scene): restart the
        // measurement on a fresh race rather than count those frames.
        if (!GameManager::instance || GameManager::instance->crashState != 0) {
            state.PauseTiming();
            StartRace(h, false);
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
