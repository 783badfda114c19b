// Cost of a physics step in a race: a track container carrying 300 trigger pieces past one kinematic car that
// steers sideways, with pieces recycled to the far end and pick-ups hidden on touch and shown again when recycled.
// Reported: time per fixed step, enter calls per step, and heap allocations per step once warm (goal 0; the
// count covers operator new and Bullet's own heap).
#include <cmath>

#include "AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/bullet/PoolAllocator.h"

using namespace vx;

namespace {

constexpr int kPieces = 300;
constexpr float kSpacing = 1.5f;
constexpr float kLength = kPieces / 3 * kSpacing * 3;  // three lanes, pieces staggered along the track

uint64_t enters = 0;

class CarProbe : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        // Pick-ups vanish on touch, like coins.
        if (other.CompareTag("Coin")) other.gameObject().SetActive(false);
    }
};

// Moves the track towards +z each step and sends pieces that passed the car back to the far end.
class TrackMover : public Behaviour {
public:
    float speed = 20;
    void FixedUpdate() override {
        Transform& t = transform();
        t.SetLocalPosition(t.localPosition() + glm::vec3(0, 0, speed * Time::fixedDeltaTime));
        const float z = t.localPosition().z;
        for (std::size_t i = 0; i < t.childCount(); ++i) {
            Transform& piece = t.GetChild(i);
            glm::vec3 p = piece.localPosition();
            if (p.z + z > 10) {
                p.z -= kLength;
                piece.SetLocalPosition(p);
                piece.gameObject().SetActive(true);
            }
        }
    }
};

// Steers the car from side to side through its body's velocity, as the car controller does.
class Steering : public Behaviour {
public:
    Rigidbody* body = nullptr;
    float t = 0;
    void FixedUpdate() override {
        t += Time::fixedDeltaTime;
        body->SetVelocity({6 * std::sin(t * 1.3f), 0, 0});
    }
};

void BuildRace() {
    GameObject& car = GameObject::Create("Car");
    auto& rb = car.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    auto& box = car.AddComponent<BoxCollider>();
    box.size = {2, 1, 4};
    box.isTrigger = true;
    car.AddComponent<CarProbe>();
    car.AddComponent<Steering>().body = &rb;

    GameObject& track = GameObject::Create("Track");
    track.AddComponent<TrackMover>();
    for (int i = 0; i < kPieces; ++i) {
        GameObject& piece = GameObject::Create("Piece", &track.transform());
        const int lane = i % 3;
        piece.transform().SetLocalPosition({(lane - 1) * 4.f, 0, -5.f - static_cast<float>(i) * kSpacing});
        piece.tag = i % 2 ? "Coin" : "Obstacle";
        auto& c = piece.AddComponent<BoxCollider>();
        c.size = {1.5f, 1, 1};
        c.isTrigger = true;
    }
}

void BM_PhysicsStep300Triggers(benchmark::State& state) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    Physics::Init();
    BuildRace();
    // Warm up: a few laps of the track, so every piece has been hidden, recycled and shown again.
    for (int i = 0; i < 3000; ++i) Engine::Frame();
    enters = 0;
    uint64_t steps = 0;
    const uint64_t before = bench::Allocations();
    const uint64_t bulletBefore = PoolAllocator::mallocCount();
    double physicsMicros = 0;
    for (auto _ : state) {
        Engine::Frame();
        physicsMicros += Engine::stats.fixed;
        ++steps;
    }
    const uint64_t allocs = bench::Allocations() - before;
    const uint64_t bulletAllocs = PoolAllocator::mallocCount() - bulletBefore;
    const double n = static_cast<double>(steps ? steps : 1);
    state.counters["fixed_phase_us"] = physicsMicros / n;
    state.counters["enters_per_step"] = static_cast<double>(enters) / n;
    state.counters["allocs_per_step"] = static_cast<double>(allocs + bulletAllocs) / n;
    state.counters["objects"] = static_cast<double>(Physics::BodyCount());
    Engine::Shutdown();
    Physics::Shutdown();
    if (enters == 0 && steps > 100) bench::Fail(state, "the car touched nothing");
    if (allocs + bulletAllocs != 0) bench::Fail(state, "a steady physics step allocated on the heap");
}

// The same frames with no physics world: what the track and the frame loop cost by themselves.
void BM_SameFramesWithoutPhysics(benchmark::State& state) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    BuildRace();
    for (int i = 0; i < 100; ++i) Engine::Frame();
    for (auto _ : state) Engine::Frame();
    Engine::Shutdown();
}

// The car's wall check: one unlimited ray ahead of the car along the track, through the lanes of pieces.
void BM_RaycastAlongTheTrack(benchmark::State& state) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    Physics::Init();
    BuildRace();
    for (int i = 0; i < 100; ++i) Engine::Frame();
    uint64_t hits = 0;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        RaycastHit hit;
        hits += Physics::Raycast({4, 0, 0}, {0, 0, -1}, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    const uint64_t allocs = bench::Allocations() - before;
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    Engine::Shutdown();
    Physics::Shutdown();
    if (allocs != 0) bench::Fail(state, "a ray cast allocated on the heap");
}

BENCHMARK(BM_PhysicsStep300Triggers);
BENCHMARK(BM_SameFramesWithoutPhysics);
BENCHMARK(BM_RaycastAlongTheTrack);

}  // namespace

VX_BENCHMARK_MAIN()
