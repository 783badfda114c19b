/*
 * Drives the ad units through a loop of requests and network callbacks. Awake initialises the
 * network, its completion callback loads both units, and a loaded rewarded unit raises the ready
 * flag. A rewarded video watched to the end clears the flag, runs the stored callback and loads
 * again. Load and show failures also lead back to LoadAds.
 */
#include "services/AdsController.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/Advertisement.h"
#include "services/AnalyticsService.h"
#include "services/GameData.h"

namespace vx {

void AdsController::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    InitializeAd();
}

void AdsController::OnDestroy() {
    Advertisement::Forget(this);
    // A duplicate destroyed by Awake also comes through here, and the check keeps it from clearing
    // the surviving instance.
    if (instance == this) instance = nullptr;
}

// Unreadable build settings give an empty identifier instead of an exception, so Awake still
// completes.
std::string AdsController::BuildGameId() {
    try {
        return GameData::Get().build.adsGameId;
    } catch (const std::exception& e) {
        Log::Error("Ads: no build settings ({}); ads stay off", e.what());
        return {};
    }
}

void AdsController::InitializeAd() {
    if (Advertisement::isInitialized()) return;
    // An identifier set beforehand wins over the one in the build settings.
    if (gameId.empty()) gameId = BuildGameId();
    Advertisement::Initialize(gameId, testMode, this);
}

void AdsController::LoadAds() {
    Advertisement::Load(kRewardedUnit, this);
    Advertisement::Load(kInterstitialUnit, this);
}

void AdsController::ShowRewardedVideo(std::function<void()> success) {
    successCallback = std::move(success);
    Advertisement::Show(kRewardedUnit, this);
}

void AdsController::ShowInterstitial() {
    AnalyticsService::AdvertisementEvent("Interstitial_Ad_Shown");
    Advertisement::Show(kInterstitialUnit, this);
}

void AdsController::OnInitializationComplete() { LoadAds(); }

void AdsController::OnInitializationFailed(AdsInitializationError, std::string_view message) {
    Log::Warn("Ads: initialisation failed: {}", message);
}

void AdsController::OnAdsAdLoaded(std::string_view unitId) {
    // The interstitial has no ready flag, so its load passes without effect here.
    if (unitId == kRewardedUnit) rewardedIsReady = true;
}

void AdsController::OnAdsFailedToLoad(std::string_view unitId, AdsLoadError error, std::string_view message) {
    Log::Debug("Ads: '{}' failed to load ({}: {})", unitId, ToString(error), message);
    if (unitId == kRewardedUnit) rewardedIsReady = false;
    // A failure of either unit requests both again.
    LoadAds();
}

void AdsController::OnAdsShowFailure(std::string_view unitId, AdsShowError error, std::string_view message) {
    Log::Debug("Ads: '{}' failed to show ({}: {})", unitId, ToString(error), message);
    LoadAds();
}

void AdsController::OnAdsShowStart(std::string_view) {}

void AdsController::OnAdsShowClick(std::string_view) {}

void AdsController::OnAdsShowComplete(std::string_view unitId, AdsShowCompletionState state) {
    // A video that was not completed earns nothing, and an interstitial never reaches the reward.
    if (unitId != kRewardedUnit || state != AdsShowCompletionState::Completed) return;
    // Cleared before the callback runs, so IsReady is already false if the callback asks.
    rewardedIsReady = false;
    // Taken out first: the reward runs once, and may itself ask for the next video.
    auto success = std::move(successCallback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    successCallback = nullptr;
    if (success) success();
    LoadAds();
}

}  // namespace vx
