#pragma once
#include <string_view>

namespace vx {

// The localization keys of the garage's, the roulette's and the reveal's labels, and their English texts, which the
// screens show until their texts are localized.
class MenuLabels {
public:
    // Rarity and entry labels.
    static constexpr std::string_view kCommon = "common";
    static constexpr std::string_view kRare = "rare";
    static constexpr std::string_view kEpic = "epic";
    static constexpr std::string_view kPowerUps = "powerUps";
    static constexpr std::string_view kMagnet = "magnet";
    static constexpr std::string_view kShield = "shield";
    // Screen labels.
    static constexpr std::string_view kGarage = "garage";
    static constexpr std::string_view kRace = "race";
    static constexpr std::string_view kWatchAd = "watchAd";
    static constexpr std::string_view kForever = "forever";
    static constexpr std::string_view kNoConnection = "noConnection";
    static constexpr std::string_view kNoConnectionHint = "noConnectionHint";
    static constexpr std::string_view kOk = "ok";
    static constexpr std::string_view kLoading = "loading";
    static constexpr std::string_view kRoulette = "roulette";
    static constexpr std::string_view kSpin = "spin";
    static constexpr std::string_view kAllUnlocked = "allUnlocked";
    static constexpr std::string_view kGiftSpin = "giftSpin";
    static constexpr std::string_view kNewCar = "newCar";
    static constexpr std::string_view kYouWon = "youWon";
    static constexpr std::string_view kRaceNow = "raceNow";
    static constexpr std::string_view kBack = "back";

    // The English text of a key; the key itself when it is not one of these.
    static std::string_view English(std::string_view key);
};

}  // namespace vx
