// A race drawn off screen (SDL's offscreen driver over EGL) in a 720 x 1280 window: City at each quality level 0, 1
// and 2, and every other map at quality 1 to compare with City's. The autopilot races for a few seconds, then the
// same race moment is drawn again and again.
//
//   msPerFrame         drawing the frame, finished on the GPU
//   cpuMsPerFrame      the processor time that took, all threads together (a software GL draws on the CPU; this
//                      one is steadier than the wall clock on a busy machine)
//   fragmentsPerPixel  shaded fragments per screen pixel (each fragment that passes the depth test counts once), of
//                      the 3D scene (sceneFragments) and the interface (uiFragments) together
//   allocsPerFrame     heap allocations while drawing (must be none)
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "AllocationCounter.h"
#include "OffscreenGl.h"
#include "app/AutoPilot.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "run/GameManager.h"
#include "services/Levels.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

constexpr int kWidth = 720, kHeight = 1280;
// Frames of autopilot racing before the measured moment: past the start, with obstacles and pick-ups in view.
int RaceFrames() { return bench::Brief(200, 60); }

// Made once and kept for the process, as the renderer's state is.
bench::OffscreenGl& TheContext() {
    static auto* gl = new bench::OffscreenGl("city render bench", kWidth, kHeight);
    return *gl;
}

void BM_RaceRender(benchmark::State& state, Levels map, int quality) {
    if (!TheContext().context) {
        bench::Fail(state, "no OpenGL ES 3 context from SDL's offscreen driver");
        return;
    }
    Log::SetQuiet(true);
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 3});
    Screen::width = kWidth;
    Screen::height = kHeight;
    if (!Renderer::Init()) {
        bench::Fail(state, "the renderer does not start");
        return;
    }
    Renderer::SetQualityLevel(quality);
    Input::Reset();
    h.Load(LevelName(map));
    h.Step(5);
    AutoPilot::Attach();
    h.Step(RaceFrames());
    if (!GameManager::instance || !GameManager::instance->isGameStarted || GameManager::instance->crashState != 0) {
        bench::Fail(state, "the race is not running at the measured moment");
        Renderer::Shutdown();
        return;
    }
    for (int i = 0; i < 3; ++i) Renderer::RenderFrame();  // buffers sized, everything uploaded
    glFinish();

    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    const std::clock_t cpu0 = std::clock();
    uint64_t allocs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const uint64_t before = bench::Allocations();
        Renderer::RenderFrame();
        allocs += bench::Allocations() - before;
        glFinish();
        total += Clock::now() - t0;
    }
    const double cpuMs = 1e3 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const auto frames = static_cast<double>(state.iterations());
    const Renderer::FragmentCount f = Renderer::CountFragments();
    if (!f.valid) bench::Fail(state, "fragments cannot be counted here");
    state.counters["msPerFrame"] = std::chrono::duration<double, std::milli>(total).count() / frames;
    state.counters["cpuMsPerFrame"] = cpuMs / frames;
    state.counters["fragmentsPerPixel"] = f.scene + f.ui;
    state.counters["sceneFragments"] = f.scene;
    state.counters["uiFragments"] = f.ui;
    state.counters["drawCalls"] = Renderer::lastFrame().drawCalls;
    state.counters["triangles"] = Renderer::lastFrame().triangles;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / frames;
    if (allocs > 0) bench::Fail(state, "drawing a frame allocated on the heap");
    Renderer::Shutdown();
}
const bool kRenderBenchmarks = [] {
    for (Levels map : AllLevels())
        for (int quality = 0; quality <= 2; ++quality) {
            if (map != Levels::City && quality != 1) continue;
            const std::string name =
                "BM_RaceRender/" + std::string(LevelName(map)) + "/quality:" + std::to_string(quality);
            benchmark::RegisterBenchmark(name.c_str(), BM_RaceRender, map, quality)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    return true;
}();

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
