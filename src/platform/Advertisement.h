#pragma once
#include <memory>
#include <string_view>

#include "platform/AdvertisingService.h"

namespace vx {

// Where game code reaches the advertising network. The local house-ad service serves unless another is set.
class Advertisement {
public:
    static AdvertisingService& Service();
    // Replaces the network (a phone build's SDK, a test's double). Null puts the local service back.
    static void SetService(std::unique_ptr<AdvertisingService> service);

    static bool isInitialized() { return Service().isInitialized(); }
    static void Initialize(std::string_view gameId, bool testMode, IAdsInitializationListener* listener = nullptr) {
        Service().Initialize(gameId, testMode, listener);
    }
    static void Load(std::string_view unitId, IAdsLoadListener* listener = nullptr) {
        Service().Load(unitId, listener);
    }
    static void Show(std::string_view unitId, IAdsShowListener* listener = nullptr) {
        Service().Show(unitId, listener);
    }
    template <class T>
    static void Forget(const T* listenerObject) {
        Service().Forget(dynamic_cast<const void*>(listenerObject));
    }
};

}  // namespace vx
