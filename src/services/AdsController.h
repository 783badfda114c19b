#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "platform/AdvertisingService.h"

namespace vx {

// The one long-lived advertising component. It initialises the ad network, keeps the rewarded unit and the
// interstitial unit loaded, shows them on request, and calls the requester back when a rewarded video was watched
// to the end. The first instance survives scene loads; a later copy destroys itself at once. Reach it through
// `instance`:
//     if (AdsController::instance && AdsController::instance->IsReady()) ...
//     AdsController::instance->ShowRewardedVideo([this] { HandleShowResult(); });
class AdsController : public Behaviour,
                      public IAdsInitializationListener,
                      public IAdsLoadListener,
                      public IAdsShowListener {
public:
    static constexpr std::string_view kRewardedUnit = "rewardedVideo";
    static constexpr std::string_view kInterstitialUnit = "InterVideo";

    static inline AdsController* instance = nullptr;

    // The callback of the rewarded video being shown; replaced by each show request, run at most once.
    std::function<void()> successCallback;
    // True while a rewarded video is loaded and may be offered.
    bool rewardedIsReady = false;
    // The network's identifier of this game; empty takes the build settings' one when initialising.
    std::string gameId;
    bool testMode = false;

    void Awake() override;
    void OnDestroy() override;

    void InitializeAd();
    void LoadAds();
    void ShowRewardedVideo(std::function<void()> success);
    void ShowInterstitial();
    bool IsReady() const { return rewardedIsReady; }

    // The advertising game identifier of this build.
    static std::string BuildGameId();

    void OnInitializationComplete() override;
    void OnInitializationFailed(AdsInitializationError error, std::string_view message) override;
    void OnAdsAdLoaded(std::string_view unitId) override;
    void OnAdsFailedToLoad(std::string_view unitId, AdsLoadError error, std::string_view message) override;
    void OnAdsShowFailure(std::string_view unitId, AdsShowError error, std::string_view message) override;
    void OnAdsShowStart(std::string_view unitId) override;
    void OnAdsShowClick(std::string_view unitId) override;
    void OnAdsShowComplete(std::string_view unitId, AdsShowCompletionState state) override;
};

}  // namespace vx
