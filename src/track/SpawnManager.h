#pragma once
#include "track/TrackSpawner.h"

namespace vx {

// The base spawner: a simpler track with the obstacle density the player chose on the main menu ("Hardness"
// 0, 1, 2: N = 8, 10, 13 obstacles D = 20, 15, 10 apart). It recycles segments 186 apart (wall-tap segments, those
// whose templates carry a wall-tap tag, take 287.2), a ring of obstacles, pillars and the 360 pick-up, and judges
// wall-tap segments; it has no coins, power-ups, magnet, secret car, tutorials or run-event subscriptions, and
// builds the "Current Car" (a lent gift car is not considered). No map's data names it by default; a scene carries
// it when its map's "spawner" is "SpawnManager".
class SpawnManager : public TrackSpawner {
public:
    static constexpr float commonObstaclesBound = 9.0f;
    static constexpr float kSpacing = 186;
    // A wall-tap segment starts this far beyond the current segment's offset, and the offset then moves on by
    // kWallTapAdvance.
    static constexpr float kWallTapPlacement = 95.2f;
    static constexpr float kWallTapAdvance = 287.2f;
    static constexpr float kRecycleAfter = 187;
    static constexpr glm::vec3 kCarSpawn{0, 0.3f, 0};

    SpawnManager() { spawnerName = "SpawnManager"; }

    // N and D of a "Hardness" level (values outside 0 to 2 are clamped, with a log line).
    static int CountFor(int hardness);
    static int SpacingFor(int hardness);
    int hardness = 0;

    void SetUp() override;
    void InitRoads() override;
    void InitObstacles() override;
    void FrameStep() override;
    void RespawnRoads() override;
    int DrawNext(bool gameStarted) override;
    void RespawnObstacles() override;
    void RespawnObstaclesCollect() override { RespawnObstacles(); }
    void CalculateObstaclePosition(int leftPosition, int rightPosition, float leftBound, float rightBound) override;
    void PillarCheck() override;
    void Turn360Check() override;
    void RespawnPillar() override;
    void InstantiateTurn360() override;
    void RespawnTurn360() override;
    void SettingWallTapStage() override;

protected:
    void Subscribe(bool) override {}
};

}  // namespace vx
