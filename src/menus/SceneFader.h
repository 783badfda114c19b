#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace vx {

class Animator;

// The fade controller: covers the load of a race scene with the racing car's own fade overlay. The first fader
// lives to the end of the program (its routines with it, so a fade started in one scene finishes in the next); a
// later one destroys itself at once.
//     SceneFader::instance->SetUpFadePanel(car.fadePanel);
//     SceneFader::instance->FadeIn("City", 1);   // 1 s in, the scene loads, 0.5 s out
class SceneFader : public Behaviour {
public:
    static inline SceneFader* instance = nullptr;
    static constexpr int kSortingOrder = 1100;  // over every screen, the ad overlay included

    // The overlay canvas; holds at most one fade overlay as its child.
    GameObject* fadeCanvas = nullptr;
    // The animation of the current overlay, with the states "FadeIn" and "FadeOut".
    Animator* fadeAnim = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Replaces the current overlay by a fresh copy of the template. An unknown template name leaves no overlay
    // (the next fade then loads its scene uncovered) and says so in the log.
    void SetUpFadePanel(const Template& fadePanel);
    void SetUpFadePanel(std::string_view templateName);
    void FadeIn(std::string levelName, float time);
    void FadeOut(float time);
    Routine FadeInAnimation(std::string levelName, float time);
    Routine FadeOutAnimation(float time);

    // Whether a fade is running, and the scene of the last fade (the headless summary shows both).
    bool isFading() const { return fading; }
    const std::string& lastTarget() const { return target; }
    void WriteSummary(nlohmann::json& out) const;

    // The fade a scene load happens under, as a replay needs to put it back: the overlay's template, the scene
    // and the seconds the fade out lasts. Empty overlay when no fade covers the load.
    struct Cover {
        std::string overlay, target;
        float outSeconds = 0;
    };
    const Cover& cover() const { return current; }
    // Puts such a cover up at the moment of the load (its fade out starting now).
    void Resume(const Cover& c);

private:
    Cover current;
    GameObject* overlay = nullptr;
    std::string target;
    bool fading = false;
};

}  // namespace vx
