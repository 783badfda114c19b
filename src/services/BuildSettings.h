#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // One leaderboard identifier per map, indexed by the map's value.
    std::vector<std::string> leaderboards;

    // The leaderboard of the scene with that name; nothing for a name that is not a map.
    std::optional<std::string> LeaderboardFor(std::string_view sceneName) const;
};

}  // namespace vx
