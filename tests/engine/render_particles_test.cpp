// Particle emitters: the pool is built once and never grows, quality levels cap it, particles age out, and
// the effects draw from their own random numbers, not the game's.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace vx;

namespace {

// Each test runs on a fixed 0.02 s step, so a frame count converts directly to emission time and
// particle age. A test builds one emitter, advances it by frames and reads its pool; the quality
// level is static, so it returns to 2 before and after.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Renderer::SetQualityLevel(2);
    }
    void TearDown() override {
        Renderer::SetQualityLevel(2);
        Engine::Shutdown();
    }
    static ParticleSystem& Emitter(int max, float rate) {
        Scene::BeginBuild();
        GameObject& go = GameObject::Create("Smoke");
        auto& ps = go.AddComponent<ParticleSystem>();
        // Set before EndBuild: the pool already has this size when the emitter is returned, before
        // any frame runs.
        ps.maxParticles = max;
        ps.emissionRate = rate;
        ps.lifetime = 1;
        Scene::EndBuild();
        return ps;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Frame();
    }
};

TEST_F(Particles, PoolIsSizedOnceAndNeverGrows) {
    ParticleSystem& ps = Emitter(32, 1000);
    ASSERT_EQ(ps.particles().size(), 32u);
    // Twenty frames ask for 1000 * 0.4 = 400 particles and Emit for 500 more, against 32 slots.
    const auto* storage = ps.particles().data();
    Frames(20);
    ps.Emit(500);
    EXPECT_EQ(ps.particleCount(), 32);
    EXPECT_EQ(ps.particles().size(), 32u);
    EXPECT_EQ(ps.particles().data(), storage);
}

TEST_F(Particles, QualityLevelCapsLiveParticles) {
    ParticleSystem& ps = Emitter(100, 10000);
    // Two frames ask for 400 particles, so the cap alone decides the count: 40%, 70% or all of
    // 100.
    struct Case {
        int level;
        int expected;
    } cases[] = {{0, 40}, {1, 70}, {2, 100}};
    for (const auto& c : cases) {
        Renderer::SetQualityLevel(c.level, false);
        // Particles live 1 s, so leftovers from the previous level would otherwise still count two
        // frames later.
        ps.Stop(true);
        ps.Play();
        Frames(2);
        EXPECT_EQ(ps.particleCount(), c.expected) << "level " << c.level;
        EXPECT_EQ(ps.particles().size(), 100u);
    }
}

TEST_F(Particles, ParticlesAgeOutAndOneShotsStopEmitting) {
    ParticleSystem& ps = Emitter(64, 50);
    ps.loop = false;
    ps.duration = 0.2f;
    ps.gravity = {0, -10, 0};
    ps.startSpeed = 0;
    ps.Play();
    Frames(10);  // 0.2 s of emission at 50 a second
    const int emitted = ps.particleCount();
    EXPECT_GE(emitted, 9);
    EXPECT_LE(emitted, 11);
    for (const auto& p : ps.particles()) {
        // Dead slots stay in the pool, and a particle of age 0 has not fallen yet.
        if (p.alive && p.age > 0) {
            EXPECT_LT(p.position.y, 0);  // gravity pulled them down
        }
    }
    Frames(10);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), emitted);
    // Births end at 0.2 s, so after 70 frames (1.4 s) even the last has passed 1 s.
    Frames(50);  // past their lifetime
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, DeactivatingClearsAndEffectsLeaveTheGameRandomAlone) {
    Random::InitState(7);
    const float expected = Random::value();
    // Replays the same sequence, so a single draw by the emitter would shift the value compared
    // below.
    Random::InitState(7);
    ParticleSystem& ps = Emitter(64, 200);
    Frames(10);
    EXPECT_GT(ps.particleCount(), 0);
    EXPECT_EQ(Random::value(), expected);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.gameObject().SetActive(true);  // playOnAwake: plays again when shown
    Frames(5);
    EXPECT_GT(ps.particleCount(), 0);
}

}  // namespace
