/*
 * Finds a scene's leaderboard by turning its name into a level that indexes the array.
 */
#include "services/BuildSettings.h"

namespace vx {

std::optional<std::string> BuildSettings::LeaderboardFor(std::string_view sceneName) const {
    const std::optional<Levels> level = LevelFromName(sceneName);
    if (!level) return std::nullopt;
    return leaderboards[static_cast<int>(*level)];
}

}  // namespace vx
