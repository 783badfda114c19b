/*
 * Holds the service behind Advertisement's static calls and gives the ad enums readable names. The
 * holder starts with a LocalAdService, and SetService puts a fresh one in place of null, so
 * Service can dereference it without a check.
 */
#include "platform/Advertisement.h"

#include "platform/LocalAdService.h"

namespace vx {

namespace {
// Never freed: listeners may still forget themselves while the program exits.
std::unique_ptr<AdvertisingService>& Current() {
    // Built on first use, so it works even when called during another file's static
    // initialisation.
    static auto* service = new std::unique_ptr<AdvertisingService>(std::make_unique<LocalAdService>());
    return *service;
}
}  // namespace

AdvertisingService& Advertisement::Service() { return *Current(); }

// The assignment destroys the previous service, so a reference obtained from Service() earlier
// must not be used afterwards.
void Advertisement::SetService(std::unique_ptr<AdvertisingService> service) {
    Current() = service ? std::move(service) : std::make_unique<LocalAdService>();
}

std::string_view ToString(AdsLoadError e) {
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator added later. Unknown, and a value outside the enum, reach the last return.
    switch (e) {
        case AdsLoadError::NotInitialized:
            return "not initialised";
        case AdsLoadError::InternalError:
            return "internal error";
        case AdsLoadError::InvalidArgument:
            return "invalid argument";
        case AdsLoadError::NoFill:
            return "no fill";
        case AdsLoadError::Unknown:
            break;
    }
    return "unknown";
}

std::string_view ToString(AdsShowError e) {
    switch (e) {
        case AdsShowError::NotInitialized:
            return "not initialised";
        case AdsShowError::NotReady:
            return "not ready";
        case AdsShowError::AlreadyShowing:
            return "already showing";
        case AdsShowError::InternalError:
            return "internal error";
        case AdsShowError::InvalidArgument:
            return "invalid argument";
        case AdsShowError::Unknown:
            break;
    }
    return "unknown";
}

std::string_view ToString(AdsShowCompletionState s) {
    switch (s) {
        case AdsShowCompletionState::Skipped:
            return "skipped";
        case AdsShowCompletionState::Completed:
            return "completed";
        case AdsShowCompletionState::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace vx
