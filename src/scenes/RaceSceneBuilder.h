#pragma once
namespace vx {

class GameData;
class GameManager;
class Scene;
struct MapSettings;

// The one race scene builder, fed by a map's data: the sound manager, the camera, the light, fog and sky from the
// map's look, the ground, the track container ("MainRoad"), the map's track spawner (which builds the car), the
// run controller with its settings and clips, the effects, and the interface (HudBuilder).
class RaceSceneBuilder {
public:
    // The race of `map`, one of the maps of `data` (whose car catalogue, quests and templates it races with).
    static void Build(Scene& scene, const GameData& data, const MapSettings& map);
    // Registers the race scene of every map with the SceneManager, by map name.
    static void RegisterScenes();
    // Gives the run controller its sound clips and effect templates.
    static void LoadRunClips(GameManager& gm);

    // Where the main camera stands and how it looks down the road (the car controller reads the position at
    // scene start, and its wall slides move it).
    static constexpr float kCameraHeight = 11.76f;
    static constexpr float kCameraBack = 12.0f;
    static constexpr float kCameraPitch = 30.0f;
    static constexpr float kCameraFov = 64.0f;
    // On the winding roads (no wall slides there) the camera stands higher and further back: it follows only a third
    // of the car's way across, and the bends carry the car farther out than on a straight road, so it needs the
    // wider view at the car to keep the car on screen in a portrait window.
    static constexpr float kWindingCameraHeight = 17.0f;
    static constexpr float kWindingCameraBack = 23.0f;
};

}  // namespace vx
