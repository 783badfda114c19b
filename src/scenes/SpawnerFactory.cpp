#include "scenes/SpawnerFactory.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TemplateLibrary.h"
#include "scenes/CityTrackBuilder.h"
#include "services/GameData.h"
#include "services/MapSettings.h"
#include "track/SpawnManagerCity.h"

namespace vx {

namespace {
// The map's own template of a scene-set kind ("<Map>/Coin"), else City's.
const Template* SceneTemplate(Levels map, std::string_view kind) {
    std::string name = std::string(LevelName(map)) + "/" + std::string(kind);
    if (TemplateLibrary::Has(name)) return TemplateLibrary::Get(name);
    return TemplateLibrary::Get("City/" + std::string(kind));
}
}  // namespace

TrackSpawner& SpawnerFactory::Add(GameObject& host, const MapSettings& map, Transform& roadPos) {
    CityTrackBuilder::EnsureRegistered();
    if (map.level != Levels::City)
        Log::Warn("track spawner: {} has no spawner of its own yet; it races City's rules", LevelName(map.level));
    TrackSpawner& s = host.AddComponent<SpawnManagerCity>();
    s.roadPos = &roadPos;
    if (GameData::IsLoaded()) s.soLevelSettings = GameData::Get().cars;
    s.coinTemplate = SceneTemplate(map.level, "Coin");
    s.secretCarObstacleTemplate = SceneTemplate(map.level, "SecretCar");
    s.coinChance = map.coinChance;
    s.wallTapRandomDelay = map.wallTapRandomDelay;
    s.currentWallTapRandomDelay = map.currentWallTapRandomDelay;
    s.turn360Delay = map.turn360Delay;
    s.currentTurn360Delay = map.currentTurn360Delay;
    s.ballDelay = map.ballDelay;
    s.currentBallDelay = map.currentBallDelay;
    s.carSpawnPosition = s.settings.carSpawnPosition;
    return s;
}

}  // namespace vx
