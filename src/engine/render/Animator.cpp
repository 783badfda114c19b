/*
 * Plays keyframed clips on a hierarchy by advancing a clock and writing the sampled tracks to
 * transforms, graphics and materials. Play selects a state and poses it at once, Update moves the
 * clock on, and both end in Apply. The current state is a pointer into the state list, so code
 * that changes the list must point it at the right clip again.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

namespace vx {

namespace {
glm::vec4 Sample(const std::vector<Keyframe>& keys, float t) {
    if (keys.empty()) return glm::vec4(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Few keys per track: a linear scan is fastest.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        if (t > b.time) continue;
        const Keyframe& a = keys[i - 1];
        const float span = b.time - a.time;
        // Keys at times 0 and 2 sampled at 0.5 give f = 0.25; keys that share a time take the
        // later value instead of dividing by zero.
        const float f = span > 1e-9f ? (t - a.time) / span : 1.f;
        return glm::mix(a.value, b.value, f);
    }
    return keys.back().value;
}
}  // namespace

// The returned reference is good only until another state is added, which may move the clips.
AnimationClip& Animator::AddState(AnimationClip clip) {
    // Growing the list may move the clips; keep pointing at the same state.
    const std::ptrdiff_t at = current ? current - states.data() : -1;
    if (clip.length <= 0) {
        float last = 0;
        for (const auto& track : clip.tracks)
            if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
        // A clip without a length ends at its latest key, or lasts 1 if no key lies after time 0.
        clip.length = last > 0 ? last : 1;
    }
    states.push_back(std::move(clip));
    if (at >= 0) current = &states[static_cast<std::size_t>(at)];
    return states.back();
}

void Animator::Play(std::string_view state, float normalizedTime) {
    for (const auto& clip : states)
        if (clip.name == state) {
            current = &clip;
            elapsed = normalizedTime * std::max(1e-6f, clip.length);
            Apply(elapsed);
            return;
        }
    // An unknown name leaves the running state and its clock untouched.
    Log::Warn("Animator on '{}' has no state '{}'", gameObject().name, state);
}

// The objects keep the last pose written; nothing is reset.
void Animator::Stop() { current = nullptr; }

bool Animator::IsPlaying(std::string_view state) const { return current && current->name == state; }

// The clock is not wrapped, so a looping clip reads 2.5 halfway through its third pass.
float Animator::normalizedTime() const { return current ? elapsed / std::max(1e-6f, current->length) : 0.f; }

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    if (!current) return;
    elapsed += (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed;
    Apply(elapsed);
}

// A Graphic takes precedence over a MeshRenderer. A renderer's material is cloned before the
// write, so that others sharing it keep their color.
void Animator::SetColor(Transform& target, const glm::vec4& c) {
    GameObject& go = target.gameObject();
    if (auto* g = go.GetComponent<Graphic>()) {
        g->color = c;
        return;
    }
    auto* r = go.GetComponent<MeshRenderer>();
    if (!r) return;
    auto own = std::find_if(ownMaterials.begin(), ownMaterials.end(), [&](auto& p) { return p.first == r; });
    // Clone on the first write, and again if the game has since given the renderer another material.
    if (own == ownMaterials.end() || own->second != r->material.get()) {
        r->material = r->material ? r->material->Clone() : std::make_shared<Material>();
        if (own == ownMaterials.end())
            ownMaterials.emplace_back(r, r->material.get());
        else
            own->second = r->material.get();
    }
    r->material->color = c;
}

void Animator::Apply(float t) {
    if (!current) return;
    const float length = std::max(1e-6f, current->length);
    // With length 2, time 5 samples a looping clip at 1, while other clips hold at 2. Negative
    // time is clamped before fmod, which would keep the sign, so a loop does not wrap backwards.
    const float local = current->loop ? std::fmod(std::max(0.f, t), length) : std::min(t, length);
    for (const auto& track : current->tracks) {
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!target || track.keys.empty()) continue;
        const glm::vec4 v = Sample(track.keys, local);
        switch (track.property) {
            case AnimationTrack::Property::Position:
                target->SetLocalPosition(glm::vec3(v));
                break;
            case AnimationTrack::Property::Scale:
                target->SetLocalScale(glm::vec3(v));
                break;
            case AnimationTrack::Property::Rotation:
                // Angles are blended per component, so keys at 350 and 10 turn back through 180
                // rather than across 0.
                target->SetLocalEulerAngles(glm::vec3(v));
                break;
            case AnimationTrack::Property::Color:
                SetColor(*target, v);
                break;
        }
    }
}

}  // namespace vx
