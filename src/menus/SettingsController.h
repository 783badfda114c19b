#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"

namespace vx {

class Button;
class ChooseLanguage;
class FirstLaunchScript;
class GameObject;
class Image;
class Localize;
class Text;

// The settings screen: sound on or off, the graphics quality row (QualitySettingsLevel), the frame meter switch,
// the credits, the social page, the reset of saved progress behind a confirmation, and the way back to the main
// menu (back button or back key).
class SettingsController : public Behaviour {
public:
    static inline SettingsController* instance = nullptr;

    Text* coinText = nullptr;
    Image* muteImage = nullptr;
    // Sprite 0: sound on; sprite 1: sound muted.
    std::vector<std::shared_ptr<Texture>> muteSprites;
    Localize* muteText = nullptr;  // "ON" / "OFF" beside the speaker
    Localize* fpsSwitchText = nullptr;
    GameObject* languagePanel = nullptr;
    ChooseLanguage* picker = nullptr;  // on the language panel
    Text* languageName = nullptr;      // the language in use, on the row that opens the picker
    GameObject* loadingPanel = nullptr;
    GameObject* resetPanel = nullptr;
    GameObject* screen = nullptr;  // the screen's root, whose spent buttons come back when a load is refused
    FirstLaunchScript* firstLaunch = nullptr;
    AudioClipPtr muteSound, creditsSound, likeUsSound, backSound;
    std::string likeUsUrl;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Mute();
    void BackToMenu();
    void Credits();
    void LikeUs();
    // The frame meter on or off, kept in "ShowFps".
    void ToggleFps();
    // The reset of saved progress: asked first, then done.
    void AskReset();
    void ConfirmReset();
    void CancelReset();
    // The language picker, over the screen.
    void ShowLanguages();
    void HideLanguages();

    void WriteSummary(nlohmann::json& out) const;

private:
    void ShowMuteState();
    void ShowCoins();
    void ShowFpsState();
    void ShowLanguageName();
};

}  // namespace vx
