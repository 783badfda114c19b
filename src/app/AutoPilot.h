#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"

namespace vx {

class GameObject;
class TrackSpawner;

// The demo driver behind --autoplay and the soak tests: it taps the start button, reads the track ahead from the
// spawner (obstacles, pillars, coins, the 360 pick-up, power-ups and wall-tap segments), picks a lane and holds the
// LeftButton / RightButton touch areas to steer there, rides the wall of a wall-tap segment, and replays from the
// finish panel.
class AutoPilot : public Behaviour {
public:
    // Adds a driver to the loaded race scene (once); does nothing outside a race scene.
    static AutoPilot* Attach();
    static inline AutoPilot* instance = nullptr;

    // How far ahead (along-track units) the driver looks.
    float lookAhead = 140;
    // Half-width of the car's lane used to judge clearance.
    float carHalfWidth = 1.1f;
    // Within this lateral distance of the target the driver stops steering.
    float deadBand = 0.6f;

    // --- State (summary, tests) ---
    float targetX = 0;
    int steer = 0;  // -1 right, 0 none, 1 left (towards +x)
    long taps = 0;
    long replays = 0;

    void Update() override;
    void OnDestroy() override;
    void WriteSummary(nlohmann::json& out) const;

    // The lane to aim for: the lateral position with the best score among candidates, given the spawner's objects.
    // Public so tests can check a layout without a scene.
    static float ChooseTarget(const TrackSpawner& spawner, float carX, float travel, float lookAhead,
                              float carHalfWidth, float heading = 0, float speed = 0.5f,
                              float rotateSpeed = 1.0f / 60.0f);

    // +1 when the driver should ride the left wall of a wall-tap zone now, -1 the right one, 0 neither.
    static int WallRideSide(const TrackSpawner& spawner, float travel);

private:
    void Press(int direction);
    void ReleaseAll();
    bool leftDown = false;
    bool rightDown = false;
    long framesSinceStart = 0;
    long crashedFrames = 0;
    long crashFrame = 0;
};

}  // namespace vx
