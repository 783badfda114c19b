/*
 * Finds a scene's level by name and returns that map's traits, or the defaults.
 */
#include "services/MapTraits.h"

#include "services/GameData.h"

namespace vx {

MapTraits MapTraits::ForScene(std::string_view sceneName) {
    const std::optional<Levels> level = LevelFromName(sceneName);
    if (!level) return {};
    return GameData::Get().Map(*level).traits;
}

}  // namespace vx
