#pragma once
#include <memory>

#include "platform/AnalyticsBackend.h"

namespace vx {

// Where game code reaches the analytics services. The local JSON-lines recorder serves unless another is set.
class Analytics {
public:
    static AnalyticsBackend& Backend();
    // Replaces the services (a phone build's SDKs, a test's double). Null puts the local recorder back.
    static void SetBackend(std::unique_ptr<AnalyticsBackend> backend);
};

}  // namespace vx
