#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/render/Texture.h"

namespace vx {

// A pooled emitter of camera-facing quads (smoke, flames, sparks, confetti). The pool is sized once from
// maxParticles (scaled by the quality level); emitting never allocates.
class ParticleSystem : public Behaviour {
public:
    int maxParticles = 64;
    float emissionRate = 20;  // particles per second while playing
    float lifetime = 1;
    float startSpeed = 2;
    float startSize = 0.5f;
    float endSize = 1;
    glm::vec4 startColor{1};
    glm::vec4 endColor{1, 1, 1, 0};
    glm::vec3 gravity{0};
    float spread = 0.3f;        // cone half-angle in radians around the object's +z
    glm::vec3 emitBox{0};       // particles start anywhere in this box (object space) around the object
    float angularVelocity = 0;  // radians per second, random sign per particle (tumbling confetti)
    float duration = 1;         // a system that does not loop emits for this long after Play
    bool loop = true;
    bool playOnAwake = true;
    bool worldSpace = true;
    bool useUnscaledTime = false;
    std::shared_ptr<Texture> texture;

    void Play();
    void Stop(bool clear = false);
    void Emit(int count);
    bool isPlaying() const { return playing; }
    int particleCount() const;

    void OnAttach() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    // Live particles allowed now: maxParticles scaled by the quality level, never more than the pool.
    int capacity() const;

    struct Particle {
        glm::vec3 position, velocity;
        float age, life, rotation, spin;
        bool alive;
    };
    const std::vector<Particle>& particles() const { return pool; }

private:
    void Simulate(float dt);
    std::vector<Particle> pool;
    float emitCarry = 0;
    float playTime = 0;
    int alive = 0;
    uint32_t rng = 0x9e3779b9u;  // its own generator: effects never disturb the game's random sequence
    bool playing = false;
};

// A soft dark disc under an object, on the ground plane below it (cheap shadows for the cars and props).
class BlobShadow : public Component {
public:
    float size = 2;
    float opacity = 0.45f;
    float groundY = 0;  // world height of the ground under the object

    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~BlobShadow() override;
};

}  // namespace vx
