// Frame cost of the engine core: an empty frame, a frame with 1000 updating components, and heap allocations per
// frame of a steady scene (must be 0).
#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

using namespace vx;

namespace {

class Mover : public Behaviour {
public:
    float speed = 1;
    void Update() override {
        transform().SetLocalPosition(transform().localPosition() + glm::vec3(0, 0, speed * Time::deltaTime));
    }
    void FixedUpdate() override { speed += 0.0006f; }
};

class Blinker : public Behaviour {
public:
    int ticks = 0;
    void Start() override { StartCoroutine(Blink()); }
    // The loop has no exit, so the routine is still waiting and resuming during the measured
    // frames; 0.1 s is about five steps of the 0.02 s clock.
    Routine Blink() {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds{0.1f};
        }
    }
};

void Populate(int n) {
    auto& root = GameObject::Create("Root");
    for (int i = 0; i < n; ++i) {
        auto& go = GameObject::Create("Item", &root.transform());
        go.AddComponent<Mover>();
        // Items 0, 10, 20 and so on carry a second component: n = 1000 gives 100 Blinkers beside
        // 1000 Movers, and n = 0 leaves just the root.
        if (i % 10 == 0) go.AddComponent<Blinker>();
    }
}

// The benchmark library may call this several times with different iteration counts, so each call
// builds its own world and tears it down again.
void RunFrames(benchmark::State& state, int components) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    Populate(components);
    for (int i = 0; i < 10; ++i) Engine::Frame();  // warm up: starts, routine frames, vectors
    uint64_t frames = 0;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        Engine::Frame();
        ++frames;
    }
    // Taken before the counters are written and the engine shuts down, so heap use there is not
    // charged to the frames.
    const uint64_t allocs = bench::Allocations() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
    Engine::Shutdown();
    if (allocs != 0) bench::Fail(state, "a steady frame allocated on the heap");
}

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, 0); }
void BM_Frame1000Components(benchmark::State& state) { RunFrames(state, 1000); }

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_Frame1000Components);

}  // namespace

VX_BENCHMARK_MAIN()
