#include "scenes/SpawnerFactory.h"

#include <array>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TemplateLibrary.h"
#include "services/LevelSettings.h"
#include "services/MapSettings.h"
#include "services/SpawnerClass.h"
#include "track/SpawnManager.h"
#include "track/SpawnManagerRally.h"
#include "track/SpawnManagerTouge.h"
#include "track/TrackSpawner.h"

namespace vx {

namespace {

using AddFn = TrackSpawner& (*)(GameObject&);
// Gives each spawner class a plain function of the same signature, so that the table can hold it
// as a pointer.
template <class T>
TrackSpawner& AddOf(GameObject& host) {
    return host.AddComponent<T>();
}

// The classes built by a spawner of their own, by the name the map's data gives; every other class the data may
// name (services/SpawnerClass.h) is the reference spawner under the map's name.
struct Row {
    std::string_view spawner;
    AddFn add;
};
constexpr std::array<Row, 3> kOwnSpawners = {{
    {"SpawnManagerTouge", AddOf<SpawnManagerTouge>},
    {"SpawnManagerRally", AddOf<SpawnManagerRally>},
    {"SpawnManager", AddOf<SpawnManager>},
}};

AddFn AdderOf(std::string_view spawner) {
    for (const Row& row : kOwnSpawners)
        if (row.spawner == spawner) return row.add;
    return AddOf<TrackSpawner>;
}

// The map's own template of a scene-set kind ("<Map>/Coin"), else City's.
const Template* SceneTemplate(Levels map, std::string_view kind) {
    std::string name = std::string(LevelName(map)) + "/" + std::string(kind);
    if (TemplateLibrary::Has(name)) return TemplateLibrary::Get(name);
    return TemplateLibrary::Get("City/" + std::string(kind));
}

}  // namespace

bool SpawnerFactory::Knows(std::string_view spawner) { return FindSpawnerClass(spawner) != nullptr; }

TrackSpawner& SpawnerFactory::Add(GameObject& host, const MapSettings& map, const std::vector<LevelSettings>& cars,
                                  Transform& roadPos) {
    // The data checks the name; this keeps a race possible should an unknown one get through.
    if (!Knows(map.spawner))
        Log::Error("track spawner: no spawner class '{}' for {}; using the reference one", map.spawner,
                   LevelName(map.level));
    TrackSpawner* made = &AdderOf(map.spawner)(host);
    TrackSpawner& s = *made;
    s.spawnerName = map.spawner;
    s.settings = map.track;
    s.roadPos = &roadPos;
    s.soLevelSettings = cars;
    s.coinTemplate = SceneTemplate(map.level, "Coin");
    s.secretCarObstacleTemplate = SceneTemplate(map.level, "SecretCar");
    s.coinChance = map.coinChance;
    s.wallTapRandomDelay = map.wallTapRandomDelay;
    s.currentWallTapRandomDelay = map.currentWallTapRandomDelay;
    s.turn360Delay = map.turn360Delay;
    s.currentTurn360Delay = map.currentTurn360Delay;
    s.ballDelay = map.ballDelay;
    s.currentBallDelay = map.currentBallDelay;
    s.carSpawnPosition = map.track.carSpawnPosition;
    return s;
}

}  // namespace vx
