#pragma once
#include "track/TrackSpawner.h"

namespace vx {

// The spawner of the City map: the reference rules with City's numbers.
class SpawnManagerCity : public TrackSpawner {
public:
    static constexpr float commonObstaclesBound = 14.0f;
    SpawnManagerCity() { settings = TrackSettings::City(); }
};

}  // namespace vx
