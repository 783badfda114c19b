#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Transform.h"

namespace vx {

struct Keyframe {
    float time;
    glm::vec4 value;  // position/scale/euler use xyz; colour uses rgba
};

// One animated property of the animator's object or of a descendant named by path ("" is the object itself).
struct AnimationTrack {
    enum class Property { Position, Scale, Rotation, Color };
    std::string path;
    Property property = Property::Position;
    std::vector<Keyframe> keys;  // by increasing time; values between keys are interpolated linearly
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

// Plays named states made of keyframes on position (local), scale, rotation (local Euler degrees) and colour (the
// object's UI graphic, else its mesh renderer's material). A state that does not loop holds its last frame.
class Animator : public Behaviour {
public:
    std::vector<AnimationClip> states;
    std::string defaultState;  // played when the object becomes active; empty: nothing
    float speed = 1;
    bool useUnscaledTime = false;

    void Play(std::string_view state, float normalizedTime = 0);
    void Stop();
    const std::string& currentState() const { return current ? current->name : none; }
    bool IsPlaying(std::string_view state) const;
    // Time in the current state as a fraction of its length (grows past 1 for a finished state).
    float normalizedTime() const;
    AnimationClip& AddState(AnimationClip clip);

    void OnEnable() override;
    void Update() override;

private:
    void Apply(float t);
    void SetColor(Transform& target, const glm::vec4& c);
    const AnimationClip* current = nullptr;
    float elapsed = 0;
    // Renderers whose material this animator already made its own (colour tracks never touch shared materials).
    std::vector<std::pair<const void*, const void*>> ownMaterials;  // renderer, its clone
    inline static const std::string none;
};

}  // namespace vx
