// Changing the language during a City race: the change may allocate (a new table, new texts, new pixels), the
// frames after it must not (but for the first sight of a glyph and a changed text of several lines, counted apart),
// and their texts stay drawn (only the counters that change are laid out again).
// The interface's draw list is built every frame as the renderer would, so that text rasterisation is part of it.
//
//   BM_FrameAfterLanguageChange  steady race frames after switching to Russian, then Korean; reports the heap
//                                allocations per frame (must be 0), the rasterisations per frame, the
//                                allocations of the change itself, and the change's cost as a ratio to a frame
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"
#include "run/GameManager.h"
#include "services/LocalizeBase.h"
#include "support/SceneHarness.h"
#include "track/TrackSpawner.h"

namespace vx {
namespace {

using Clock = std::chrono::steady_clock;

void BM_FrameAfterLanguageChange(benchmark::State& state) {
    Log::SetQuiet(true);
    Screen::width = 540;
    Screen::height = 960;
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    // Texts are drawn as in a window: the draw list is built every frame below.
    Application::isHeadless = false;
    Input::Reset();
    h.Load("City");
    h.Step(5);
    h.Tap("startButton");
    GameManager::instance->isHideObstacle = true;
    for (GameObject* o : TrackSpawner::instance->obstacles)
        if (o) o->SetActive(false);
    std::vector<UiQuad> quads;
    quads.reserve(512);
    auto frame = [&] {
        Engine::Frame();
        UiDrawList::Build(quads);
    };
    for (int i = 0; i < 3000; ++i) frame();

    // The reference: one steady frame before any change.
    const auto f0 = Clock::now();
    for (int i = 0; i < 100; ++i) frame();
    const double frameSeconds = std::chrono::duration<double>(Clock::now() - f0).count() / 100;

    uint64_t changeAllocs = 0;
    double changeSeconds = 0;
    for (SystemLanguage language : {SystemLanguage::Russian, SystemLanguage::Korean}) {
        const uint64_t before = bench::Allocations();
        const auto t0 = Clock::now();
        LocalizeBase::SetCurrentLanguage(language);
        frame();  // the changed texts are rasterised here
        changeSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        changeAllocs += bench::Allocations() - before;
        for (int i = 0; i < 50; ++i) frame();
    }

    // Two kinds of frame allocate inside the text libraries and are counted apart: one that shows a glyph for the
    // first time at its size (a message of the race in the new language) draws it into its atlas, once per glyph;
    // one in which a text of more than one line changed rasterises it whole (SDL_ttf's layout allocates its shaping
    // buffers on every call). Every other frame must not allocate.
    uint64_t allocs = 0, firstSightAllocs = 0, firstSightGlyphs = 0, wholeTextAllocs = 0;
    int64_t frames = 0;
    const uint64_t rasterBefore = Text::rasterizations;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations(), glyphsBefore = GlyphAtlas::glyphsMade;
        const uint64_t rastersBefore = Text::rasterizations;
        bench::Watch(true);
        frame();
        const bool firstSight = GlyphAtlas::glyphsMade != glyphsBefore;
        const bool whole = Text::rasterizations != rastersBefore;
        bench::EndWatch(bench::Allocations() != before && !firstSight && !whole);
        (firstSight ? firstSightAllocs : whole ? wholeTextAllocs : allocs) += bench::Allocations() - before;
        firstSightGlyphs += GlyphAtlas::glyphsMade - glyphsBefore;
        ++frames;
    }
    state.counters["first_sight_glyphs"] = static_cast<double>(firstSightGlyphs);
    state.counters["first_sight_allocs"] = static_cast<double>(firstSightAllocs);
    state.counters["whole_text_allocs"] = static_cast<double>(wholeTextAllocs);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["rasterizations_per_frame"] =
        frames ? static_cast<double>(Text::rasterizations - rasterBefore) / static_cast<double>(frames) : 0;
    state.counters["allocs_at_change"] = static_cast<double>(changeAllocs) / 2;
    state.counters["change_to_frame_ratio"] = frameSeconds > 0 ? changeSeconds / 2 / frameSeconds : 0;
#ifndef VX_SANITIZE  // the sanitizers' allocator is not counted there
    if (changeAllocs == 0) bench::Fail(state, "the language change did nothing");
#endif
    if (allocs > 0) bench::Fail(state, "a frame after the language change allocated on the heap");
    if (GameManager::instance->crashState != 0) bench::Fail(state, "the straight run crashed");
}
BENCHMARK(BM_FrameAfterLanguageChange)->Unit(benchmark::kMicrosecond);

// Loading the City scene and drawing its first interface, with texts drawn as a window draws them (every localized
// text rasterised when it gets its text) and as a headless run does (nothing drawn): the ratio of the two is
// what drawing the texts ahead costs a scene load.
void CityLoad(benchmark::State& state, bool window) {
    Log::SetQuiet(true);
    Screen::width = 540;
    Screen::height = 960;
    SceneHarness h = SceneHarness::Empty({.frameTime = 0.02f, .seed = 1});
    Application::isHeadless = !window;
    std::vector<UiQuad> quads;
    for (auto _ : state) {
        h.Load("City");
        h.Step();
        if (window) UiDrawList::Build(quads);
    }
}
void BM_CityLoadDrawingTexts(benchmark::State& state) { CityLoad(state, true); }
void BM_CityLoadHeadless(benchmark::State& state) { CityLoad(state, false); }
BENCHMARK(BM_CityLoadDrawingTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityLoadHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
