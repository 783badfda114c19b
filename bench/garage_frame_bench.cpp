// The garage and the roulette once loaded: heap allocations per frame, which must be none, and the frame cost.
// Allocations are counted by the replaced global operator new of AllocationCounter.h.
//
//   BM_GarageLoad             building the garage scene (every car's model, the carousel, the preview cameras)
//   BM_GarageRestFrame        the garage at rest, the centred car turning
//   BM_GarageBrowseFrame      stepping through every entry with the arrows and back: the strip moving, cameras
//                             handed between cards, labels changing
//   BM_RouletteSpinFrame      the wheel spinning (a fresh spin whenever one reaches the reveal)
//   BM_RevealFrame            the reveal: the won car growing and turning
//   BM_RenderedGarageVsCity   drawn for real (offscreen OpenGL ES, graphics quality 1): frames of the garage
//                             browsing every car against frames of a City race in the same process; reported as
//                             the ratio of their frame times (goal <= 1) and allocations per drawn garage frame
#include <chrono>
#include <cstdlib>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "menus/RouletteController.h"
#include "menus/ScrollRectSelection.h"
#include "run/GameManager.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

// Long enough for every pool, routine frame and list to reach its working size.
constexpr int kWarmUpFrames = 600;

HarnessOptions Options() {
    Log::SetQuiet(true);
    return {.frameTime = 0.02f, .seed = 1};
}

// No web request from the benchmarks: the probe answers at once.
void Online() {
    Services::hooks.checkConnectivity = [](Behaviour&, std::function<void(bool)> done) { done(true); };
}

void Report(benchmark::State& state, uint64_t allocs, int64_t frames, const char* what) {
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    if (allocs > 0) bench::Fail(state, what);
}

// Presses an arrow every 30 frames: right to the shield entry, then left back to the first car.
class Browser {
public:
    void Step() {
        ScrollRectSelection* g = ScrollRectSelection::instance;
        if (!g || ++frame % 30 != 0) return;
        if (g->minButtonNum >= g->buttonLength - 1) forward = false;
        if (g->minButtonNum <= 0) forward = true;
        if (forward)
            g->NextCar();
        else
            g->PreviousCar();
    }

private:
    int frame = 0;
    bool forward = true;
};

void BM_GarageLoad(benchmark::State& state) {
    SceneHarness h = SceneHarness::Empty(Options());
    Online();
    for (auto _ : state) {
        h.Load("Cars");
        h.Step();
    }
}
BENCHMARK(BM_GarageLoad)->Unit(benchmark::kMillisecond);

void BM_GarageRestFrame(benchmark::State& state) {
    SceneHarness h = SceneHarness::Empty(Options());
    Online();
    h.Load("Cars");
    h.Step(kWarmUpFrames);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        Engine::Frame();
        bench::EndWatch(bench::Allocations() != before);
        allocs += bench::Allocations() - before;
        ++frames;
    }
    Report(state, allocs, frames, "a garage frame at rest allocated on the heap");
}
BENCHMARK(BM_GarageRestFrame)->Unit(benchmark::kMicrosecond);

void BM_GarageBrowseFrame(benchmark::State& state) {
    SceneHarness h = SceneHarness::Empty(Options());
    Online();
    h.Load("Cars");
    Browser browse;
    // One full pass there and back first, so every card has been in sight once.
    for (int i = 0; i < 30 * 2 * 26 + kWarmUpFrames; ++i) {
        browse.Step();
        h.Step();
    }
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        browse.Step();
        Engine::Frame();
        bench::EndWatch(bench::Allocations() != before);
        allocs += bench::Allocations() - before;
        ++frames;
    }
    Report(state, allocs, frames, "a garage frame while browsing allocated on the heap");
}
BENCHMARK(BM_GarageBrowseFrame)->Unit(benchmark::kMicrosecond);

void StartSpin(SceneHarness& h) {
    PlayerPrefs::SetInt(keys::kCoins, 1000000);
    PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 0);
    // Owned cars may be won again, so the wheel never runs out of cars.
    PlayerPrefs::SetInt(keys::kRollCount, 1000);
    h.Load("Roulette");
    h.Step();
    RouletteController::instance->CreateSpin();
}

void BM_RouletteSpinFrame(benchmark::State& state) {
    SceneHarness h = SceneHarness::Empty(Options());
    Online();
    // A first spin all the way through, so the routine pool and the wheel's lists have their working size.
    StartSpin(h);
    h.StepUntil([] { return SceneManager::ActiveSceneName() != "Roulette"; }, 2000);
    StartSpin(h);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!RouletteController::instance || !RouletteController::instance->isSpin ||
            std::abs(RouletteController::instance->panel->anchoredPosition.y -
                     RouletteController::instance->targetPanelPosition) < 60) {
            // The next frame would load the reveal: a new spin instead, outside the measurement.
            state.PauseTiming();
            StartSpin(h);
            state.ResumeTiming();
        }
        const uint64_t before = bench::Allocations();
        bench::Watch(true);
        Engine::Frame();
        bench::EndWatch(bench::Allocations() != before);
        allocs += bench::Allocations() - before;
        ++frames;
    }
    Report(state, allocs, frames, "a spinning roulette frame allocated on the heap");
}
BENCHMARK(BM_RouletteSpinFrame)->Unit(benchmark::kMicrosecond);

void BM_RevealFrame(benchmark::State& state) {
    SceneHarness h = SceneHarness::Empty(Options());
    Online();
    PlayerPrefs::SetInt(keys::kRollCar, 19);
    PlayerPrefs::SetInt(keys::kNew, 1);
    h.Load("RouletteNewCar");
    h.Step(kWarmUpFrames);
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        Engine::Frame();
        allocs += bench::Allocations() - before;
        ++frames;
    }
    Report(state, allocs, frames, "a reveal frame allocated on the heap");
}
BENCHMARK(BM_RevealFrame)->Unit(benchmark::kMicrosecond);

// --- Drawn for real -----------------------------------------------------------------------------------------------

double DrawnFrameSeconds(int frames, const std::function<void()>& beforeFrame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        beforeFrame();
        Engine::Frame();
        Window::Swap();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_RenderedGarageVsCity(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SceneHarness h = SceneHarness::Empty(Options());
    Online();
    if (!Window::Open(540, 960, false) || !Renderer::Init()) {
        state.SkipWithError("no OpenGL ES 3 context here");
        Window::Close();
        return;
    }
    Renderer::SetQualityLevel(1, true);
    // The measured frames of each (a ratio of the two judges them, so fewer serve a brief run).
    const int frames = bench::Brief(static_cast<int>(state.range(0)), 60);
    double city = 0, garage = 0;
    uint64_t allocs = 0;
    int64_t garageFrames = 0;
    for (auto _ : state) {
        // A City race driven straight with its obstacles hidden, so it never ends.
        Input::Reset();
        h.Load("City");
        h.Step(5);
        h.Tap("startButton");
        GameManager::instance->isHideObstacle = true;
        for (GameObject* o : TrackSpawner::instance->obstacles)
            if (o) o->SetActive(false);
        DrawnFrameSeconds(60, [] {});
        city += DrawnFrameSeconds(frames, [] {});

        h.Load("Cars");
        Browser browse;
        // Every card is drawn once before the measurement, so each preview texture exists.
        DrawnFrameSeconds(30 * 26 + 60, [&] { browse.Step(); });
        const uint64_t before = bench::Allocations();
        garage += DrawnFrameSeconds(frames, [&] { browse.Step(); });
        allocs += bench::Allocations() - before;
        garageFrames += frames;
    }
    state.counters["city_ms"] = city / static_cast<double>(state.iterations()) * 1000;
    state.counters["garage_ms"] = garage / static_cast<double>(state.iterations()) * 1000;
    state.counters["garage_to_city"] = city > 0 ? garage / city : 0;
    state.counters["garage_allocs_per_frame"] =
        garageFrames ? static_cast<double>(allocs) / static_cast<double>(garageFrames) : 0;
    Renderer::Shutdown();
    Window::Close();
    if (allocs > 0) bench::Fail(state, "a drawn garage frame allocated on the heap");
}
BENCHMARK(BM_RenderedGarageVsCity)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
