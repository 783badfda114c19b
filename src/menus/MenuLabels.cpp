/*
 * Turns a label key into its English text by a linear search through a fixed table.
 */
#include "menus/MenuLabels.h"

#include <array>
#include <utility>

namespace vx {

std::string_view MenuLabels::English(std::string_view key) {
    // The size is part of the type: adding a row without raising 22 fails to compile.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTexts{{
        {kCommon, "COMMON"},
        {kRare, "RARE"},
        {kEpic, "EPIC"},
        {kPowerUps, "POWER-UPS"},
        {kMagnet, "MAGNET"},
        {kShield, "SHIELD"},
        {kGarage, "GARAGE"},
        {kRace, "RACE"},
        {kWatchAd, "WATCH AD"},
        {kForever, "PERMANENT POWER-UP"},
        {kNoConnection, "NO CONNECTION"},
        {kNoConnectionHint, "Connect to the internet to watch a video."},
        {kOk, "OK"},
        {kLoading, "LOADING..."},
        {kRoulette, "ROULETTE"},
        {kSpin, "SPIN"},
        {kAllUnlocked, "You have won every car the wheel holds!"},
        {kGiftSpin, "Your first spin wins an EPIC car!"},
        {kNewCar, "NEW"},
        {kYouWon, "YOU WON"},
        {kRaceNow, "RACE NOW"},
        {kBack, "BACK"},
    }};
    for (const auto& [k, text] : kTexts)
        if (k == key) return text;
    // An unknown key comes back as the caller's own view, so it stays valid only as long as the
    // caller's text does.
    return key;
}

}  // namespace vx
