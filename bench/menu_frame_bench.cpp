// The menu screens' frames and scene changes. A menu frame allocates nothing once its scene has loaded (the free
// spin's countdown, the pulses, the fitting canvas and the buttons included); a change between menu screens stays
// far under 100 ms headless, and is also given as a ratio to loading the City race in the same run.
//
//   BM_MenuFrame/<screen>   one frame of the main menu (after consent), the settings or the credits
//   BM_MenuSceneChange      the main menu to the settings and back, each a full scene load
#include <chrono>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

constexpr const char* kScreens[] = {"MainMenu", "Settings", "Credits"};

void BM_MenuFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    Input::Reset();
    PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
    // The probe's answer comes from a worker thread at a moment of its own, whose allocations would land in some
    // frame or other: here the answer is "offline", at once.
    Services::hooks.checkConnectivity = [](Behaviour&, std::function<void(bool)> done) { done(false); };
    h.Load(kScreens[state.range(0)]);
    // Warm up past the first second: the countdown's text, the pulses and the routine pool settle.
    h.Step(200);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        Engine::Frame();
        const uint64_t made = bench::Allocations() - before;
        bench::EndWatch(made > 0);
        allocs += made;
        ++frames;
    }
    state.SetLabel(kScreens[state.range(0)]);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    if (allocs > 0) bench::Fail(state, "a menu frame allocated on the heap");
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_MenuSceneChange(benchmark::State& state) {
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
    // The reference: loading the City race, in this same run.
    h.Load("City");
    h.Step();
    auto t0 = std::chrono::steady_clock::now();
    constexpr int kCityLoads = 3;
    for (int i = 0; i < kCityLoads; ++i) {
        h.Load("City");
        h.Step();
    }
    const double city = Seconds(std::chrono::steady_clock::now() - t0) / kCityLoads;

    h.Load("MainMenu");
    h.Step();
    double worst = 0, total = 0;
    int64_t changes = 0;
    for (auto _ : state) {
        for (const char* to : {"Settings", "MainMenu"}) {
            const auto start = std::chrono::steady_clock::now();
            h.Load(to);
            h.Step();
            const double s = Seconds(std::chrono::steady_clock::now() - start);
            worst = std::max(worst, s);
            total += s;
            ++changes;
        }
    }
    state.counters["change_ms"] = changes ? 1000 * total / static_cast<double>(changes) : 0;
    state.counters["worst_ms"] = 1000 * worst;
    state.counters["vs_city_load"] = changes && city > 0 ? total / static_cast<double>(changes) / city : 0;
    if (worst > 0.1) bench::Fail(state, "a menu scene change took longer than 100 ms");
}
BENCHMARK(BM_MenuSceneChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
