#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "services/Levels.h"

namespace vx {

// Addresses and outside identifiers of this build. Addresses are https only; they are the only web addresses
// the game ever opens.
struct BuildSettings {
    std::string storePage;
    std::string privacyPolicy;
    std::string termsOfService;
    std::string socialPage;
    std::string likeUs;
    std::string soundtrack;
    std::string specialThanks;
    // The address the connectivity check requests.
    std::string probeAddress;
    // Seven decimal digits, as the advertising service issues it.
    std::string adsGameId;
    // One leaderboard identifier per map, in Levels value order.
    std::array<std::string, kLevelsCount> leaderboards;

    // The leaderboard of the scene with that name; nothing for a name that is not a map.
    std::optional<std::string> LeaderboardFor(std::string_view sceneName) const;
};

}  // namespace vx
