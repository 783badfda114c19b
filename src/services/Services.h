#pragma once
#include <functional>
#include <string>

namespace vx {

class Behaviour;

// The one way game code reaches an outside service or a screen above its own scene (the ad network, the
// connectivity probe, the scene fader). The composition root installs the real ones when the engine starts; a test
// may replace any hook; the game-level reset clears them when the engine stops. Every call has a safe fallback
// when its hook is unset, named beside it.
class Services {
public:
    struct Hooks {
        // Calls `done` once with true when the probe request succeeded, as a routine of `owner`. Unset: offline,
        // `done` is never called.
        std::function<void(Behaviour& owner, std::function<void(bool)> done)> checkConnectivity;
        // Covers the load of `scene` with the car's fade overlay for `seconds`. Unset: the scene loads at once.
        std::function<void(const std::string& fadeTemplate, const std::string& scene, float seconds)> fadeToScene;
        // Calls `watched` only when the video was watched to the end. Unset: no video.
        std::function<void(std::function<void()> watched)> showRewardedVideo;
        // Whether a rewarded video is loaded and can be shown now. Unset: false.
        std::function<bool()> rewardedVideoReady;
        // Shows an interstitial video. Unset: nothing.
        std::function<void()> showInterstitial;
    };
    static inline Hooks hooks;

    static void CheckConnectivity(Behaviour& owner, std::function<void(bool)> done);
    // False (logged, nothing changes) when the scene does not exist, so the caller keeps its screen as it is.
    static bool FadeToScene(const std::string& fadeTemplate, const std::string& scene, float seconds);
    // False (with a log line) when there is no advertising service; `watched` is then never called.
    static bool ShowRewardedVideo(std::function<void()> watched);
    static bool RewardedVideoReady();
    static void ShowInterstitial();

    // The services of this build for every hook that is still unset (a test's own hooks stay).
    static void InstallDefaults();
    static void Reset() { hooks = {}; }
};

}  // namespace vx
