// One hour of game time of the --autoplay driver on City, headless with a fixed 0.02 s frame: the frame cost and
// the heap allocations per frame. Allocations are counted by a replaced global operator new; the frames that load
// a scene (the first race and every replay) and the first frames after a load, when the spawner builds its pools,
// are reported apart from the racing frames, which must allocate nothing.
//
// VX_SOAK_SECONDS shortens the soak (game seconds; default 3600).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"
#include "app/AutoPilot.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "run/GameManager.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

long SoakFrames() {
    double seconds = bench::Brief(3600.0, 600.0);
    if (const char* s = std::getenv("VX_SOAK_SECONDS")) seconds = std::atof(s);
    return static_cast<long>(seconds / 0.02 + 0.5);
}

void BM_CityAutoplaySoak(benchmark::State& state) {
    Log::SetQuiet(true);
    for (auto _ : state) {
        SceneHarness city{"City", {.frameTime = 0.02f, .seed = 1}};
        // Scene loads are told apart by a counter, not by the spawner's address (a new one may reuse the memory).
        static long loads = 0;
        SceneManager::onSceneLoaded.push_back([](const std::string&) { ++loads; });
        long lastLoads = loads;
        AutoPilot::Attach();
        const long frames = SoakFrames();
        long racingFrames = 0, loadFrames = 0, crashedFrames = 0, allocatingRacingFrames = 0, worstRacing = 0;
        long long racingAllocs = 0, otherAllocs = 0;
        double racingSeconds = 0, worstFrame = 0;
        int crashes = 0;
        TrackSpawner* lastSpawner = nullptr;
        int settle = 0;
        bool wasCrashed = false;
        long maxRecycled = 0;
        int bestScore = 0;
        for (long i = 0; i < frames; ++i) {
            const long long before = static_cast<long long>(vx::bench::Allocations());
            const auto t0 = std::chrono::steady_clock::now();
            vx::bench::Watch(true);
            city.Step();
            const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const long long allocs = static_cast<long long>(vx::bench::Allocations()) - before;

            TrackSpawner* sp = TrackSpawner::instance;
            if (sp != lastSpawner || loads != lastLoads) {
                // A scene load (first race or a replay): its frames build the pools.
                lastSpawner = sp;
                lastLoads = loads;
                settle = 3;
            }
            const bool crashed = !sp || !sp->currentCar || !sp->currentCar->activeInHierarchy() ||
                                 (GameManager::instance && GameManager::instance->crashState != 0);
            if (crashed && !wasCrashed && sp) ++crashes;
            wasCrashed = crashed;
            vx::bench::EndWatch(settle == 0 && !crashed && allocs > 0);
            if (settle > 0) {
                --settle;
                ++loadFrames;
                otherAllocs += allocs;
            } else if (crashed) {
                ++crashedFrames;
                otherAllocs += allocs;
            } else {
                ++racingFrames;
                racingAllocs += allocs;
                racingSeconds += dt;
                if (allocs > 0) ++allocatingRacingFrames;
                if (allocs > 50 && std::getenv("VX_SOAK_TRACE"))
                    std::fprintf(stderr, "frame %ld: %lld allocations (score %d)\n", i, allocs,
                                 GameManager::instance ? GameManager::instance->score : -1);
                worstRacing = std::max<long>(worstRacing, static_cast<long>(allocs));
                worstFrame = std::max(worstFrame, dt);
                if (sp) maxRecycled = std::max(maxRecycled, sp->recycledRoads);
                if (GameManager::instance) bestScore = std::max(bestScore, GameManager::instance->score);
            }
        }
        state.counters["game_seconds"] = static_cast<double>(frames) * 0.02;
        state.counters["racing_frames"] = static_cast<double>(racingFrames);
        state.counters["racing_frame_us"] = racingFrames ? 1e6 * racingSeconds / racingFrames : 0;
        state.counters["worst_frame_us"] = 1e6 * worstFrame;
        state.counters["racing_allocs_per_frame"] =
            racingFrames ? static_cast<double>(racingAllocs) / static_cast<double>(racingFrames) : 0;
        state.counters["racing_allocs_total"] = static_cast<double>(racingAllocs);
        state.counters["racing_frames_allocating"] = static_cast<double>(allocatingRacingFrames);
        state.counters["racing_allocs_worst_frame"] = static_cast<double>(worstRacing);
        state.counters["load_and_crash_allocs"] = static_cast<double>(otherAllocs);
        state.counters["crashed_frames"] = static_cast<double>(crashedFrames);
        state.counters["crashes"] = crashes;
        state.counters["replays"] = AutoPilot::instance ? static_cast<double>(AutoPilot::instance->replays) : 0;
        state.counters["best_score"] = bestScore;
        state.counters["longest_run_segments"] = static_cast<double>(maxRecycled);
        if (AutoPilot::instance) Destroy(AutoPilot::instance->gameObject());
        city.Step();
    }
}
BENCHMARK(BM_CityAutoplaySoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN()
