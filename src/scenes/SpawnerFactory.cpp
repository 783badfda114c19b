/*
 * Turns the spawner class name in a map's data into a component on the host object, then copies
 * the map's settings into it. Table rows pair a map with a function that adds its class, and Find
 * matches a name against the base name followed by the row's map name. The bare base name is
 * handled apart, and an unknown name falls back to TrackSpawner with an error in the log.
 */
#include "scenes/SpawnerFactory.h"

#include <array>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TemplateLibrary.h"
#include "scenes/TrackBuilder.h"
#include "services/GameData.h"
#include "services/MapSettings.h"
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

// The spawner classes by map (the class named "SpawnManager" + the map's name); Zombieland has none of its own.
// The eleven straight-road maps share one class, which their settings tell apart.
struct Row {
    Levels map;
    AddFn add;
};
// The size is tied to the level count. A row left out would still compile as a zeroed entry with a
// null `add`, so a new level needs its row here.
constexpr std::array<Row, kLevelsCount - 1> kSpawners = {{
    {Levels::City, AddOf<TrackSpawner>},
    {Levels::Bridge, AddOf<TrackSpawner>},
    {Levels::Farmland, AddOf<TrackSpawner>},
    {Levels::Touge, AddOf<SpawnManagerTouge>},
    {Levels::Wardesert, AddOf<TrackSpawner>},
    {Levels::Desert, AddOf<TrackSpawner>},
    {Levels::Rally, AddOf<SpawnManagerRally>},
    {Levels::Port, AddOf<TrackSpawner>},
    {Levels::AuBeach, AddOf<TrackSpawner>},
    {Levels::RusWinter, AddOf<TrackSpawner>},
    {Levels::SurfSpot, AddOf<TrackSpawner>},
    {Levels::Formula1, AddOf<TrackSpawner>},
    {Levels::SkyRocks, AddOf<TrackSpawner>},
}};
constexpr std::string_view kBase = "SpawnManager";

// "SpawnManagerTouge" finds the Touge row. The bare "SpawnManager" finds none, which is why both
// callers test for it first.
const Row* Find(std::string_view spawner) {
    for (const Row& row : kSpawners)
        if (spawner == std::string(kBase) + std::string(LevelName(row.map))) return &row;
    return nullptr;
}

// The map's own template of a scene-set kind ("<Map>/Coin"), else City's.
const Template* SceneTemplate(Levels map, std::string_view kind) {
    std::string name = std::string(LevelName(map)) + "/" + std::string(kind);
    if (TemplateLibrary::Has(name)) return TemplateLibrary::Get(name);
    return TemplateLibrary::Get("City/" + std::string(kind));
}

}  // namespace

bool SpawnerFactory::Knows(std::string_view spawner) { return spawner == kBase || Find(spawner); }

TrackSpawner& SpawnerFactory::Add(GameObject& host, const MapSettings& map, Transform& roadPos) {
    // Must come before the SceneTemplate calls below, which look templates up by name.
    TrackBuilder::EnsureRegistered();
    TrackSpawner* made = nullptr;
    if (map.spawner == kBase) {
        made = &host.AddComponent<SpawnManager>();
    } else if (const Row* row = Find(map.spawner)) {
        made = &row->add(host);
    } else {
        // The data checks the name; this keeps a race possible should an unknown one get through.
        Log::Error("track spawner: no spawner class '{}' for {}; using the reference one", map.spawner,
                   LevelName(map.level));
        made = &host.AddComponent<TrackSpawner>();
    }
    TrackSpawner& s = *made;
    s.spawnerName = map.spawner;
    s.settings = map.track;
    // Kept as a pointer, so the road container has to outlive the spawner's use of it.
    s.roadPos = &roadPos;
    // Without loaded game data the spawner keeps its own default here.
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
    s.carSpawnPosition = map.track.carSpawnPosition;
    return s;
}

}  // namespace vx
