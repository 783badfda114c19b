/*
 * Forwards game events to the analytics backend over two channels: custom events with numeric
 * parameters, and named events that carry a name alone. The wrappers fix the event and parameter
 * names in one place, so callers pass just the numbers. StartUp prepares both services, and their
 * later steps run in callbacks from the backend.
 */
#include "services/AnalyticsService.h"

#include "engine/Log.h"
#include "platform/Analytics.h"

namespace vx {

void AnalyticsService::CallEvent(std::string_view eventName, const AnalyticsParameters& parameters) {
    Analytics::Backend().CustomEvent(eventName, parameters);
}

void AnalyticsService::CallEvent(std::string_view eventName) { Analytics::Backend().CustomEvent(eventName, {}); }

void AnalyticsService::ShowAdInGarage(int adsShownCount) {
    CallEvent("Shown Ads in Garage", {{"Ads Shown Count", adsShownCount}});
}

void AnalyticsService::GiftSpin() { CallEvent("Gift Spin"); }

// The three roulette wrappers share one event name, and the second parameter's name tells the
// band. SpinRareCar(12, 3) sends "Roulette Spin" with "Roll Count" 12 and "Rare Car Roll Count" 3.
void AnalyticsService::SpinCommonCar(int rollCount, int commonCarRollCount) {
    CallEvent("Roulette Spin", {{"Roll Count", rollCount}, {"Common Car Roll Count", commonCarRollCount}});
}

void AnalyticsService::SpinRareCar(int rollCount, int rareCarRollCount) {
    CallEvent("Roulette Spin", {{"Roll Count", rollCount}, {"Rare Car Roll Count", rareCarRollCount}});
}

void AnalyticsService::SpinEpicCar(int rollCount, int epicCarRollCount) {
    CallEvent("Roulette Spin", {{"Roll Count", rollCount}, {"Epic Car Roll Count", epicCarRollCount}});
}

void AnalyticsService::DeathSpeed(float carSpeed) { CallEvent("Death speed", {{"Speed", carSpeed}}); }

void AnalyticsService::ShowAds(int adsShownCount) { CallEvent("Shown Ads", {{"Ads Shown Count", adsShownCount}}); }

void AnalyticsService::CoinsPerRace(int coins) { CallEvent("Coins per race", {{"Coins", coins}}); }

void AnalyticsService::AdvertisementEvent(std::string_view eventName) { Analytics::Backend().NamedEvent(eventName); }

void AnalyticsService::FunnelConversion(std::string_view step) { Analytics::Backend().NamedEvent(step); }

void AnalyticsService::AppActivation() {
    AnalyticsBackend& backend = Analytics::Backend();
    // Either branch leads to one report per call: at once if the service is up, otherwise from the
    // initialisation callback.
    if (backend.activationInitialized()) {
        backend.ReportActivation();
        return;
    }
    // The callback fetches the backend again, so it holds no reference to the local variable.
    backend.InitializeActivation([] { Analytics::Backend().ReportActivation(); });
}

void AnalyticsService::StartNamedEventService() {
    Analytics::Backend().CheckDependencies([](AnalyticsDependencyStatus status, std::string_view error) {
        // The error text is tested first; when there is one, the status is not looked at.
        if (!error.empty()) {
            Log::Error("Analytics: the dependency check failed: {}", error);
            return;
        }
        if (status == AnalyticsDependencyStatus::Available) {
            // Collection is switched on here alone, after a check that found everything available.
            Analytics::Backend().SetCollectionEnabled(true);
            return;
        }
        Log::Error("Analytics: could not resolve all dependencies: status {}", static_cast<int>(status));
    });
}

void AnalyticsService::StartUp() {
    // Neither call's callback is waited for, so the second service does not depend on the first
    // being up.
    AppActivation();
    StartNamedEventService();
}

}  // namespace vx
