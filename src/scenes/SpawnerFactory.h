#pragma once
namespace vx {

class GameObject;
class Transform;
class TrackSpawner;
struct MapSettings;

// Puts a map's track spawner on a race scene object with the map's scene values (coin chance, delays, coin and
// secret car templates, the car catalogue) and the track container. Registers City's track templates if no one
// has yet. Call from the race scene builder:
//     auto& spawner = SpawnerFactory::Add(GameObject::Create("SpawnManager"), map, road.transform());
class SpawnerFactory {
public:
    static TrackSpawner& Add(GameObject& host, const MapSettings& map, Transform& roadPos);
};

}  // namespace vx
