/*
 * Runs a particle emitter on a fixed pool whose slots are reused through their alive flags. Each
 * Update first ages and moves the live particles, then turns elapsed time into a whole number of
 * new ones, which Emit places in dead slots. The alive counter must match the number of flagged
 * slots, so Emit, Simulate and Stop change both together. Stopping without clearing ends emission
 * only, and the particles already out live on.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"

namespace vx {

namespace {
// xorshift32 in [0, 1).
float Next(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up
    // to 1.
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

void ParticleSystem::OnAttach() {
    // The pool is built once, when the emitter is made (even hidden); quality levels only cap how much is used.
    pool.assign(static_cast<std::size_t>(std::max(0, maxParticles)), Particle{});
    alive = 0;
    rng ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4) * 2654435761u;
    // Xorshift maps zero to zero, so a zero state would return 0 forever.
    if (rng == 0) rng = 1;
}

void ParticleSystem::Awake() {
    // Rebuilds the pool if maxParticles was changed between attaching and waking.
    if (pool.size() != static_cast<std::size_t>(std::max(0, maxParticles))) OnAttach();
}

void ParticleSystem::OnEnable() {
    RenderRegistry::Add(RenderRegistry::particleSystems(), this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::particleSystems(), this);
    Stop(true);
}

int ParticleSystem::capacity() const {
    if (pool.empty()) return 0;
    const int scaled = static_cast<int>(std::lround(static_cast<float>(pool.size()) * Renderer::particleScale()));
    // A non-empty pool always allows one particle: 64 slots at scale 0.5 give 32, at 0.001 the
    // rounded 0 becomes 1.
    return std::clamp(scaled, 1, static_cast<int>(pool.size()));
}

int ParticleSystem::particleCount() const { return alive; }

void ParticleSystem::Play() {
    playing = true;
    playTime = 0;
    emitCarry = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    emitCarry = 0;
    if (clear) {
        for (auto& p : pool) p.alive = false;
        alive = 0;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || pool.empty()) return;
    const int cap = capacity();
    const Transform& t = transform();
    // Without worldSpace, particles are stored relative to the object, so the placement here is
    // the identity.
    const glm::vec3 origin = worldSpace ? t.position() : glm::vec3(0);
    const glm::quat rot = worldSpace ? t.rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 scale = worldSpace ? t.lossyScale() : glm::vec3(1);
    const float cosSpread = std::cos(glm::clamp(spread, 0.f, 3.14159265f));
    // If the cap has dropped below the live count, nothing is emitted until enough particles
    // expire.
    for (std::size_t i = 0; i < pool.size() && count > 0 && alive < cap; ++i) {
        Particle& p = pool[i];
        if (p.alive) continue;
        // Uniform over the spherical cap of the cone around +z.
        const float cosTheta = 1 - Next(rng) * (1 - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.f, 1 - cosTheta * cosTheta));
        const float phi = Next(rng) * 6.2831853f;
        const glm::vec3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const glm::vec3 offset{(Next(rng) - 0.5f) * emitBox.x, (Next(rng) - 0.5f) * emitBox.y,
                               (Next(rng) - 0.5f) * emitBox.z};
        p.position = origin + rot * (offset * scale);
        p.velocity = rot * dir * startSpeed;
        p.age = 0;
        p.life = std::max(1e-3f, lifetime);
        p.rotation = Next(rng) * 6.2831853f;
        p.spin = angularVelocity * (Next(rng) < 0.5f ? -1.f : 1.f);
        p.alive = true;
        ++alive;
        --count;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (alive == 0) return;
    for (auto& p : pool) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            --alive;
            continue;
        }
        // Velocity is updated before position, so gravity already affects this step's movement.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
}

void ParticleSystem::Update() {
    const float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    // Runs even when not playing, so leftover particles finish; new ones first move on the next
    // Update.
    Simulate(dt);
    if (!playing) return;
    playTime += dt;
    if (!loop && playTime > duration) {
        playing = false;
        return;
    }
    // Carries fractions between frames: at 20 per second and 0.016 s each frame adds 0.32, so the
    // fourth reaches 1.28, emits one and keeps 0.28.
    emitCarry += std::max(0.f, emissionRate) * dt;
    const int n = static_cast<int>(emitCarry);
    if (n > 0) {
        emitCarry -= static_cast<float>(n);
        Emit(n);
    }
    // A full pool drops the surplus instead of saving it up for a burst later.
    emitCarry = std::min(emitCarry, 1.f);
}

}  // namespace vx
