#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "platform/AdvertisingService.h"

namespace vx {

class Button;
class GameObject;
class Image;
class Text;

// The full-screen house ad of the local advertising service: a countdown in real time (it runs on frozen
// screens) and a close button. Closing before the end is a skip; at the end the ad closes by itself, completed.
// The widgets are built by the scene side (scenes/AdOverlayBuilder) on a canvas above everything else; this
// component sits on that canvas and stays active, only `panel` is shown and hidden.
class AdOverlay : public Behaviour {
public:
    GameObject* panel = nullptr;    // everything on screen; hidden between ads
    Text* titleText = nullptr;      // what is playing
    Text* countdownText = nullptr;  // whole seconds left
    Text* rewardText = nullptr;     // the reward hint, shown for rewarded units only
    Text* closeText = nullptr;      // the close button's label
    Button* closeButton = nullptr;  // its click is wired to Close()
    Image* progressFill = nullptr;  // fills as the ad plays

    using Finished = std::function<void(AdsShowCompletionState)>;

    void Play(std::string_view unitId, bool rewarded, float seconds, Finished finished);
    // The close button: a skip while the ad plays; nothing otherwise.
    void Close();
    bool isPlaying() const { return playing; }
    float secondsLeft() const { return left; }
    const std::string& unitId() const { return unit; }

    // Labels the title and close texts for the kind of ad (the scene side's localized texts); unset, they show
    // plain English.
    std::function<void(bool rewarded)> labelFor;

    // Told when this screen goes away (the service then forgets it).
    std::function<void()> onDestroyed;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine PlayToEnd(float seconds);
    void End(AdsShowCompletionState state);
    void ShowSecondsLeft();

    Finished finished;
    Coroutine routine;
    std::string unit;
    bool playing = false;
    float duration = 0;
    float left = 0;
    int shownSeconds = -1;
};

}  // namespace vx
