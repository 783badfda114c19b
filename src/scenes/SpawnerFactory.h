#pragma once
#include <string_view>
#include <vector>

namespace vx {

class GameObject;
class Transform;
class TrackSpawner;
struct MapSettings;
struct LevelSettings;

// Puts a map's track spawner on a race scene object: the class the map's data names (MapSettings::spawner, one of
// kSpawnerClasses), with the map's track settings and scene values (coin chance, delays, coin and secret car
// templates), the car catalogue and the track container; the track templates must be registered. Call from the
// race scene builder:
//     auto& spawner = SpawnerFactory::Add(GameObject::Create("SpawnManager"), map, data.cars, road.transform());
class SpawnerFactory {
public:
    static TrackSpawner& Add(GameObject& host, const MapSettings& map, const std::vector<LevelSettings>& cars,
                             Transform& roadPos);
    // Whether a spawner class has this name.
    static bool Knows(std::string_view spawner);
};

}  // namespace vx
