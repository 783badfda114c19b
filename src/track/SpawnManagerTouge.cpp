#include "track/SpawnManagerTouge.h"

#include "engine/Random.h"
#include "services/Tags.h"

namespace vx {

LateralRange SpawnManagerTouge::DrivableAt(float alongTrack) const {
    if (roads.empty()) return TrackSpawner::DrivableAt(alongTrack);
    // The current segment until the next one begins, then the next one; y from where an upright one would stand.
    const bool onNext = alongTrack - begin >= road::kWindingAhead;
    const int segment = onNext ? nextRoad : currentRoad;
    const float y = alongTrack - (onNext ? begin + settings.segmentSpacing : begin);
    const bool turned = roads[static_cast<std::size_t>(segment)].road->CompareTag(tags::kRevert);
    return turned ? road::RevertCourse(y) : road::WindingCourse(y);
}

void SpawnManagerTouge::CoinAndPillarChecks() {
    PillarCheck();
    PeriodicCoin();
}

void SpawnManagerTouge::PeriodicCoin() {
    // Every fifteen counted steps, in the first coin slot.
    if (beginCoin > 14) {
        RespawnCoin({}, false, 0);
        beginCoin = 0;
    }
}

void SpawnManagerTouge::RespawnCoin(const glm::vec3& position, bool wallTap, int index) {
    if (wallTap) {
        TrackSpawner::RespawnCoin(position, wallTap, index);
        return;
    }
    if (index < 0 || index >= static_cast<int>(coins.size()) || !coins[index]) return;
    // The given position is not used: the coin goes beyond the ring, in the coin band of where the car is.
    const LateralRange band = Band().coins;
    SetLocal(coins[index], {Random::Range(band.min, band.max), BeyondFarEnd(), 0});
    coins[index]->SetActive(true);
}

void SpawnManagerTouge::RespawnCoinsHiding() {
    const LateralRange band = isAvoidanceLevel ? Band().coins : LateralRange{-9, 9};
    for (int i = 4; i <= 7; ++i) {
        if (i >= static_cast<int>(coins.size()) || !coins[i]) continue;
        SetLocal(coins[i],
                 {Random::Range(band.min, band.max), RingMiddle() + static_cast<float>(i * obstacleDistance), 0});
        coins[i]->SetActive(true);
    }
}

}  // namespace vx
