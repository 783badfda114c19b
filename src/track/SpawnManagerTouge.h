#pragma once
#include "track/TrackSpawner.h"

namespace vx {

// The winding-road spawner of Touge: a ring of every segment template of the car entry in turn and no wall-tap
// segments; obstacles, coins and power-ups take their lateral range from the band of how far the car is into the
// current segment (road::BandAt), and obstacles recycled while a 360 pick-up's effect lasts stay hidden. The ring
// sizes, the car's spawn point, the eight coins and the has360 gate are the map's settings.
class SpawnManagerTouge : public TrackSpawner {
public:
    SpawnManagerTouge() { spawnerName = "SpawnManagerTouge"; }

    // u: how far the car is beyond the start of the current segment.
    float IntoSegment() const { return RoadTravel() - begin; }
    const road::WindingBand& Band() const { return road::BandAt(IntoSegment()); }
    LateralRange DrivableAt(float alongTrack) const override;

    void CoinAndPillarChecks() override;
    void PeriodicCoin() override;
    void RespawnCoin(const glm::vec3& position, bool wallTap, int index) override;
    void RespawnCoinsHiding() override;

protected:
    const PlacementArgs* AnywhereArgs() const override { return &Band().obstacles; }
    bool ShowsRecycledObstacle() const override { return TrackSpawner::ShowsRecycledObstacle() && !is360; }
    LateralRange PowerUpRange() const override { return Band().coins; }
};

}  // namespace vx
