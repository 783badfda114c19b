#pragma once
#include <string_view>

namespace vx {

class GameObject;
class Transform;
class TrackSpawner;
struct MapSettings;

// Puts a map's track spawner on a race scene object: the class the map's data names (MapSettings::spawner; the
// table below knows every map's own class and the base "SpawnManager"), with the map's track settings and scene
// values (coin chance, delays, coin and secret car templates, the car catalogue) and the track container.
// Registers City's track templates if no one has yet. Call from the race scene builder:
//     auto& spawner = SpawnerFactory::Add(GameObject::Create("SpawnManager"), map, road.transform());
class SpawnerFactory {
public:
    static TrackSpawner& Add(GameObject& host, const MapSettings& map, Transform& roadPos);
    // Whether the table knows a spawner class of this name.
    static bool Knows(std::string_view spawner);
};

}  // namespace vx
