// A score counter changing on a canvas in a real (offscreen) OpenGL ES 3 context: the cost of one change, and the
// heap allocations per change once the digits' glyphs are in the atlas (must be 0, both C++ and C allocations of the
// UI on its thread, the text libraries' included), and that a change is laid out from the atlas, not rasterised.
#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "OffscreenGl.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

using namespace vx;

namespace {

void BM_CounterTextChange(benchmark::State& state) {
    bench::OffscreenGl gl("ui text bench", 360, 640);
    if (!gl.context) {
        bench::Fail(state, "no OpenGL ES 3 context from SDL's offscreen driver");
        return;
    }
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    Screen::width = 360;
    Screen::height = 640;
    if (!Renderer::Init()) {
        Engine::Shutdown();
        bench::Fail(state, "the renderer did not start");
        return;
    }
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.AddComponent<Camera>();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& label = GameObject::Create("scoreText", &canvas.transform());
    label.AddComponent<RectTransform>().sizeDelta = {600, 120};
    Text& text = label.AddComponent<Text>();
    text.fontSize = 64;
    text.bold = true;

    // The strings are made up front so that only the UI is measured.
    static char numbers[1000][4];
    for (int i = 0; i < 1000; ++i) *std::to_chars(numbers[i], numbers[i] + 3, i).ptr = '\0';
    std::vector<UiQuad> quads;
    quads.reserve(16);
    // Warm-up: every digit seen once, at the widest the counter gets.
    text.SetText("0123456789");
    UiDrawList::Build(quads);
    Renderer::RenderFrame();

    uint64_t changes = 0, cMallocs = 0;
    const uint64_t before = bench::Allocations();
    const uint64_t rasterBefore = Text::rasterizations, layoutsBefore = Text::layouts;
    const uint64_t libraryBefore = bench::TextLibraryAllocations();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            text.SetText(numbers[i]);
            bench::mallocsHere = 0;
            bench::countMallocsHere = true;
            UiDrawList::Build(quads);
            bench::countMallocsHere = false;
            cMallocs += bench::mallocsHere;
            Renderer::RenderFrame();
            ++changes;
        }
    }
    const uint64_t allocs = bench::Allocations() - before;
    const uint64_t rasterized = Text::rasterizations - rasterBefore, laidOut = Text::layouts - layoutsBefore;
    const uint64_t library = bench::TextLibraryAllocations() - libraryBefore;
    state.counters["changes"] = static_cast<double>(changes);
    state.counters["allocs_per_change"] = static_cast<double>(allocs) / static_cast<double>(changes ? changes : 1);
    state.counters["ui_mallocs_per_change"] =
        static_cast<double>(cMallocs) / static_cast<double>(changes ? changes : 1);
    state.counters["text_library_allocs"] = static_cast<double>(library);
    state.counters["rasterised"] = static_cast<double>(rasterized);
    // The last value, 999, is three glyphs of one atlas.
    const bool drawn = quads.size() == 3 && quads[0].texture && quads[0].texture == quads[2].texture;
    Renderer::Shutdown();
    Engine::Shutdown();
    Screen::width = 1080;
    Screen::height = 1920;
    if (!drawn)
        bench::Fail(state, "the counter was not drawn");
    else if (laidOut != changes)
        bench::Fail(state, "a change was not laid out again");
    else if (rasterized != 0)
        bench::Fail(state, "a counter change was rasterised rather than drawn from the glyph atlas");
    else if (allocs != 0)
        bench::Fail(state, "a counter change allocated with operator new");
    else if (cMallocs != 0)
        bench::Fail(state, "a counter change allocated with malloc in the UI");
    else if (library != 0)
        bench::Fail(state, "a counter change allocated inside the text libraries");
}

BENCHMARK(BM_CounterTextChange)->Unit(benchmark::kMicrosecond);

}  // namespace

VX_BENCHMARK_MAIN()
