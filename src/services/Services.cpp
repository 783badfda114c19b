/*
 * Passes each request to its hook and supplies the fallback when the hook is empty.
 * InstallDefaults fills empty hooks with functions that look up AdsController::instance when
 * called, so installation does not depend on the controller existing yet. It sets no fadeToScene,
 * so unless another place provides that hook, FadeToScene loads the scene directly.
 */
#include "services/Services.h"

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "services/AdsController.h"
#include "services/ConnectivityCheck.h"

namespace vx {

void Services::CheckConnectivity(Behaviour& owner, std::function<void(bool)> done) {
    if (hooks.checkConnectivity) hooks.checkConnectivity(owner, std::move(done));
}

// The scene's existence is checked before the hook is chosen, so the fader and the direct load
// follow the same rule.
bool Services::FadeToScene(const std::string& fadeTemplate, const std::string& scene, float seconds) {
    // A fade that could not end in its scene would leave its cover over the screen for good.
    if (!SceneManager::Exists(scene)) {
        Log::Error("no scene named \"{}\"; staying on \"{}\"", scene, SceneManager::ActiveSceneName());
        return false;
    }
    if (hooks.fadeToScene) {
        hooks.fadeToScene(fadeTemplate, scene, seconds);
        return true;
    }
    return SceneManager::LoadScene(scene);
}

bool Services::ShowRewardedVideo(std::function<void()> watched) {
    if (!hooks.showRewardedVideo) {
        Log::Warn("no advertising service; the video is not shown");
        return false;
    }
    // The true returned below says that the request reached a hook, not that the video was seen,
    // so a reward belongs in `watched`.
    hooks.showRewardedVideo(std::move(watched));
    return true;
}

// The hook is tested first because calling an empty std::function throws std::bad_function_call.
bool Services::RewardedVideoReady() { return hooks.rewardedVideoReady && hooks.rewardedVideoReady(); }

void Services::ShowInterstitial() {
    if (hooks.showInterstitial) hooks.showInterstitial();
}

void Services::InstallDefaults() {
    if (!hooks.checkConnectivity)
        hooks.checkConnectivity = [](Behaviour& owner, std::function<void(bool)> done) {
            ConnectivityCheck::Start(owner, std::move(done));
        };
    if (!hooks.showRewardedVideo)
        hooks.showRewardedVideo = [](std::function<void()> watched) {
            if (AdsController::instance)
                AdsController::instance->ShowRewardedVideo(std::move(watched));
            else
                Log::Warn("no advertising controller; the video is not shown");
        };
    if (!hooks.rewardedVideoReady)
        hooks.rewardedVideoReady = [] { return AdsController::instance && AdsController::instance->IsReady(); };
    if (!hooks.showInterstitial)
        hooks.showInterstitial = [] {
            if (AdsController::instance) AdsController::instance->ShowInterstitial();
        };
}

}  // namespace vx
