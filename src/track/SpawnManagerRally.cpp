/*
 * Recycles the road before the obstacles each frame, since obstacle placement reads the segment
 * indices.
 */
#include "track/SpawnManagerRally.h"

namespace vx {

void SpawnManagerRally::FrameStep() {
    if (roads.empty() || obstacles.empty()) return;
    RespawnRoads();
    if (isAvoidanceLevel)
        RespawnObstacles();
    else
        RespawnObstaclesCollect();
    SecretCarCheck();
}

}  // namespace vx
