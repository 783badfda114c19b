#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "platform/AdvertisingService.h"
#include "platform/PlatformServices.h"

namespace vx {

class AdOverlay;

struct LocalAdSettings {
    double initSeconds = 0.2;  // real time the initialisation takes
    double loadSeconds = 1.0;  // real time a load takes
    double fillRate = 1.0;     // share of loads that find an ad (0..1)
    float rewardedSeconds = 15;
    float interstitialSeconds = 5;
    // Units that pay a reward; every other unit is an interstitial.
    std::vector<std::string> rewardedUnits{"rewardedVideo"};
    uint32_t seed = 0x5eed;  // the fill draws, kept apart from the game's random numbers
};

// A "house ad" network with the shape of a real one: initialise with a seven-digit game identifier, load units by
// name (takes a moment and may find no fill), show a loaded unit as a full-screen overlay. A shown unit must be
// loaded again before it can be shown again. Every callback is delivered by the platform pump, never inside the
// call that caused it. Time is real time, so ads work while the game is frozen.
class LocalAdService final : public AdvertisingService, public PlatformServices::Client {
public:
    static inline LocalAdSettings settings;
    // The overlay screen, built by the scene side and installed there (scenes/AdOverlayBuilder).
    static inline Template overlayTemplate;

    // Room for the callbacks and loads of a whole session, so that an ad finishing its load mid-race allocates
    // nothing.
    LocalAdService() {
        loaded.reserve(8);
        loads.reserve(8);
        queue.reserve(16);
        delivering.reserve(16);
        spareListeners.resize(8);
        for (auto& l : spareListeners) l.reserve(4);
    }
    ~LocalAdService() override;

    bool isInitialized() const override { return initState == InitState::Done; }
    void Initialize(std::string_view gameId, bool testMode, IAdsInitializationListener* listener) override;
    void Load(std::string_view unitId, IAdsLoadListener* listener) override;
    void Show(std::string_view unitId, IAdsShowListener* listener) override;
    void Forget(const void* listenerObject) override;
    bool isShowing() const override { return showing; }

    bool IsLoaded(std::string_view unitId) const;
    bool IsLoading(std::string_view unitId) const;
    bool IsRewarded(std::string_view unitId) const;
    // The overlay of the ad on screen, or null.
    AdOverlay* overlay() const { return showing ? screen : nullptr; }
    // Loads asked for since start-up (diagnostics and tests).
    int loadRequests = 0;

    void Tick() override;
    void OnEngineShutdown() override;

private:
    enum class InitState { None, Pending, Done };
    struct PendingLoad {
        std::string unit;
        double due;
        std::vector<IAdsLoadListener*> listeners;
    };
    struct Queued {
        const void* owner;
        std::function<void()> call;
    };

    void Enqueue(const void* owner, std::function<void()> call);
    // The unit's name, kept for the service's lifetime: callbacks hold a pointer to it rather than a copy, which
    // keeps them small enough for std::function to store without allocating.
    const std::string& Intern(std::string_view unit);
    bool EnsureOverlay();
    void OverlayFinished(AdsShowCompletionState state);
    void Reset();

    InitState initState = InitState::None;
    double initDue = 0;
    IAdsInitializationListener* initListener = nullptr;
    std::vector<std::string> loaded;
    std::vector<PendingLoad> loads;
    std::vector<Queued> queue;
    std::vector<Queued> delivering;
    // Listener lists of finished loads, kept with their room for the next load (loads come and go during a run).
    std::vector<std::vector<IAdsLoadListener*>> spareListeners;
    std::deque<std::string> units;
    bool showing = false;
    std::string showUnit;
    IAdsShowListener* showListener = nullptr;
    AdOverlay* screen = nullptr;
    std::mt19937 rng{settings.seed};
};

}  // namespace vx
