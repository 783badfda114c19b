#include "platform/Analytics.h"

#include "platform/LocalAnalytics.h"

namespace vx {

namespace {
// Never freed: reports may still arrive while the program exits.
std::unique_ptr<AnalyticsBackend>& Current() {
    static auto* backend = new std::unique_ptr<AnalyticsBackend>(std::make_unique<LocalAnalytics>());
    return *backend;
}
}  // namespace

AnalyticsBackend& Analytics::Backend() { return *Current(); }

void Analytics::SetBackend(std::unique_ptr<AnalyticsBackend> backend) {
    Current() = backend ? std::move(backend) : std::make_unique<LocalAnalytics>();
}

}  // namespace vx
