#pragma once
#include <string_view>

#include "platform/AnalyticsBackend.h"

namespace vx {

// What the game reports to the analytics services. Event and parameter names are part of the outside interface
// and are sent exactly as written here. Nothing is reported back to the game; calls cannot fail.
class AnalyticsService {
public:
    // Custom events (named numeric parameters).
    static void CallEvent(std::string_view eventName, const AnalyticsParameters& parameters);
    static void CallEvent(std::string_view eventName);
    static void ShowAdInGarage(int adsShownCount);                     // "Shown Ads in Garage"
    static void GiftSpin();                                            // "Gift Spin"
    static void SpinCommonCar(int rollCount, int commonCarRollCount);  // "Roulette Spin"
    static void SpinRareCar(int rollCount, int rareCarRollCount);      // "Roulette Spin"
    static void SpinEpicCar(int rollCount, int epicCarRollCount);      // "Roulette Spin"
    static void DeathSpeed(float carSpeed);                            // "Death speed"
    static void ShowAds(int adsShownCount);                            // "Shown Ads"
    static void CoinsPerRace(int coins);                               // "Coins per race"

    // Named events without parameters.
    static void AdvertisementEvent(std::string_view eventName);
    static void FunnelConversion(std::string_view step);
    static void FunnelSteps(std::string_view step) { FunnelConversion(step); }

    // Reports an app activation, initialising the app-activation service first when needed (the report then
    // follows once it is up).
    static void AppActivation();
    // Starts the named-event service: its dependency check runs in the background and, when it passes, enables
    // collection; otherwise the status (or the check's error) goes to the log.
    static void StartNamedEventService();
    // What the main menu runs at every creation: AppActivation, then StartNamedEventService.
    static void StartUp();
};

}  // namespace vx
