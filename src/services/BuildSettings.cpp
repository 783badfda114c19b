/*
 * Finds a map's leaderboard by scene name; unknown names and lists too short for the map give
 * nullopt.
 */
#include "services/BuildSettings.h"

namespace vx {

std::optional<std::string> BuildSettings::LeaderboardFor(std::string_view sceneName) const {
    const std::optional<Levels> level = LevelFromName(sceneName);
    if (!level || static_cast<size_t>(*level) >= leaderboards.size()) return std::nullopt;
    return leaderboards[static_cast<size_t>(*level)];
}

}  // namespace vx
