// The menu screens' frames and scene changes. A menu frame allocates nothing once its scene has loaded (the free
// spin's countdown, the pulses, the fitting canvas and the buttons included); a change between menu screens costs
// no more than a few loads of the City race in the same run (about one, headless: a ratio, as the wall clock of a
// busy machine says little on its own).
//
//   BM_MenuFrame/<screen>   one frame of the main menu (after consent), the settings or the credits
//   BM_MenuRenderedFrame    one frame of the main menu drawn into a real (offscreen) OpenGL ES 3 context at the
//                           window's size and finished on the GL, over several seconds so that the free spin's
//                           countdown text changes and is drawn again
//   BM_MenuSceneChange      the main menu to the settings and back, each a full scene load
#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "AllocationCounter.h"
#include "OffscreenGl.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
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

void BM_MenuRenderedFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    // At the window's own size, finished on the GL every frame, as a windowed menu frame is drawn.
    constexpr int kWidth = 540, kHeight = 960;
    bench::OffscreenGl gl("menu bench", kWidth, kHeight);
    if (!gl.context) {
        bench::Fail(state, "no OpenGL ES 3 context from SDL's offscreen driver");
        return;
    }
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    Screen::width = kWidth;
    Screen::height = kHeight;
    if (!Renderer::Init()) {
        bench::Fail(state, "the renderer did not start");
        return;
    }
    PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
    Services::hooks.checkConnectivity = [](Behaviour&, std::function<void(bool)> done) { done(false); };
    LocalClock::StartAt(*LocalClock::Parse("2026-12-24T08:00:00"));
    h.Load("MainMenu");
    // Warm up over a day of the countdown, 39 seconds a frame: the text engine keeps each pair of neighbouring
    // characters it has laid out (their kerning) for the rest of the program, and by then every pair the countdown
    // can show has been laid out once. Then back to a full day ahead, so no grant falls in the measurement.
    constexpr int kWarmUp = 2200;
    for (int i = 0; i < kWarmUp; ++i) {
        LocalClock::Advance(39);
        h.Step();
    }
    LocalClock::Advance(-39.0 * kWarmUp);
    h.Step(10);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        Engine::Frame();
        const uint64_t made = bench::Allocations() - before;
        bench::EndWatch(made > 0);
        Renderer::Finish();
        allocs += made;
        ++frames;
    }
    // Shaded fragments per screen pixel (the 3D backdrop and the interface), counted after the timed frames.
    const Renderer::FragmentCount count = Renderer::CountFragments();
    Renderer::Shutdown();
    Screen::width = 1080;
    Screen::height = 1920;
    if (count.valid) {
        state.counters["scene_fragments_per_pixel"] = count.scene;
        state.counters["ui_fragments_per_pixel"] = count.ui;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    if (allocs > 0) bench::Fail(state, "a drawn menu frame allocated on the heap");
}
BENCHMARK(BM_MenuRenderedFrame)->Unit(benchmark::kMicrosecond);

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
    const double vsCity = changes && city > 0 ? total / static_cast<double>(changes) / city : 0;
    state.counters["vs_city_load"] = vsCity;
    if (vsCity > 4) bench::Fail(state, "a menu scene change cost more than four loads of the City race");
}
BENCHMARK(BM_MenuSceneChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
