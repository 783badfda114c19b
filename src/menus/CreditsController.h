#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"

namespace vx {

class GameObject;
class Text;

// The credits screen: the people credited, with the pages of the soundtrack's artist and of the special thanks,
// and the way back to the settings (back button or back key).
class CreditsController : public Behaviour {
public:
    static inline CreditsController* instance = nullptr;

    Text* coinText = nullptr;
    GameObject* loadingPanel = nullptr;
    GameObject* screen = nullptr;
    AudioClipPtr soundtrackSound, specialThanksSound, backSound;
    std::string soundtrackUrl, specialThanksUrl;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Soundtrack();
    void SpecialThanks();
    void BackToMenu();

    void WriteSummary(nlohmann::json& out) const;
};

}  // namespace vx
