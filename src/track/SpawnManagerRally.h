#pragma once
#include "track/SpawnManagerTouge.h"

namespace vx {

// The winding-road spawner of Rally: Touge's ring and bands, with the segments from revertFrom on turned about and
// placed further ahead, and obstacles that are never shown but score as the car passes them. Each frame it only
// recycles the road and the obstacles and checks for the secret car: no coins, pick-ups or magnet (the map's
// settings give it no coin pool and no magnet).
class SpawnManagerRally : public SpawnManagerTouge {
public:
    SpawnManagerRally() { spawnerName = "SpawnManagerRally"; }
    void FrameStep() override;
};

}  // namespace vx
