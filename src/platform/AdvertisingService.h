#pragma once
#include <string_view>

namespace vx {

// The shape of a real advertising network, so that a phone build can put the network's own SDK behind it.
// Every callback arrives on the main thread, some frames after the call that caused it.

enum class AdsInitializationError { Unknown, InternalError, InvalidArgument };
enum class AdsLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill };
enum class AdsShowError { Unknown, NotInitialized, NotReady, AlreadyShowing, InternalError, InvalidArgument };
enum class AdsShowCompletionState { Skipped, Completed, Unknown };

std::string_view ToString(AdsLoadError e);
std::string_view ToString(AdsShowError e);
std::string_view ToString(AdsShowCompletionState s);

class IAdsInitializationListener {
public:
    virtual ~IAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdsInitializationError error, std::string_view message) = 0;
};

class IAdsLoadListener {
public:
    virtual ~IAdsLoadListener() = default;
    virtual void OnAdsAdLoaded(std::string_view unitId) = 0;
    virtual void OnAdsFailedToLoad(std::string_view unitId, AdsLoadError error, std::string_view message) = 0;
};

class IAdsShowListener {
public:
    virtual ~IAdsShowListener() = default;
    virtual void OnAdsShowFailure(std::string_view unitId, AdsShowError error, std::string_view message) = 0;
    virtual void OnAdsShowStart(std::string_view unitId) = 0;
    virtual void OnAdsShowClick(std::string_view unitId) = 0;
    virtual void OnAdsShowComplete(std::string_view unitId, AdsShowCompletionState state) = 0;
};

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    virtual bool isInitialized() const = 0;
    // `gameId` is the network's identifier of this game; the listener (may be null) hears how it went.
    virtual void Initialize(std::string_view gameId, bool testMode, IAdsInitializationListener* listener) = 0;
    virtual void Load(std::string_view unitId, IAdsLoadListener* listener) = 0;
    virtual void Show(std::string_view unitId, IAdsShowListener* listener) = 0;
    // The object (its most derived address, `dynamic_cast<const void*>`) is going away: no callback may reach
    // any of its listener interfaces any more.
    virtual void Forget(const void* listenerObject) = 0;
    virtual bool isShowing() const = 0;
};

}  // namespace vx
