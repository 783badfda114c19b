#pragma once
#include "services/TrackSettings.h"
#include "track/RoadCourse.h"
#include "track/RoadRing.h"

namespace vx {

// The obstacle ring and the placement rules, without the objects: where the next recycled obstacle may stand and
// the counters that time pillars, 360 pick-ups and the periodic coin. Tests drive it alone.
class ObstacleRing {
public:
    // Index in `obstacles` of the next obstacle to recycle and its along-track offset.
    int currentObstacle = 0;
    float beginObstacle = 20;
    // D and N.
    int obstacleDistance = 20;
    int obstacleCount = 10;
    // Window in which recycled obstacles keep clear of a wall-tap lane.
    float startWallTapObstaclesOffset = 0;
    float finishWallTapObstacleOffset = 0;
    // Recycling steps since the last pillar, 360 pick-up and periodic coin.
    float beginPillar = 0;
    float beginTurn360 = 0;
    float beginCoin = 0;
    bool is360 = false;
    bool isPillar = false;
    int limitObstaclesCount = 0;
    int limitPillarCount = 20;
    // Side of the last pillar: 1 left, 0 right.
    int random = 0;
    bool isAvoidanceLevel = true;
    long recycledObstacles = 0;

    // D, N and the pillar rhythm for the map kind and race count.
    void InitObstacleRing(const TrackSettings& s, bool avoidance, int raceCount);
    // The far end of the ring, where a recycled obstacle goes.
    float FarEnd() const { return beginObstacle + static_cast<float>(obstacleDistance * obstacleCount); }
    // Far end plus half a spacing (whole-number division): pillars, 360 pick-ups, the secret car.
    float BeyondFarEnd() const { return FarEnd() + static_cast<float>(obstacleDistance / 2); }
    // Middle of the ring plus half a spacing: the periodic coin and the hide row start from here.
    float RingMiddle() const {
        return beginObstacle + static_cast<float>((obstacleCount / 2) * obstacleDistance + obstacleDistance / 2);
    }

    bool Due(float t, const TrackSettings& s) const {
        return t > beginObstacle + (isAvoidanceLevel ? s.recycleThreshold : s.recycleThresholdCollect);
    }
    // Before an avoidance recycle: the wall-tap window relative to the current segment's start.
    void UpdateWallTapWindow(float begin);

    // Picks the placement arguments by the first rule that applies (wall-tap lanes, then after a 360 pick-up, then
    // beside a pillar, else the whole road), updating the 360 and pillar counts. `isObstacleTagged`: the obstacle
    // being placed is an "Obstacle" (collect maps treat others differently beside walls).
    enum class Rule { WallTapLane, After360, BesidePillar, Anywhere };
    // `anywhere`, when given, replaces the last rule's arguments (the winding roads' bands).
    PlacementArgs ChooseArgs(const TrackSettings& s, SegmentKind current, SegmentKind next, float t,
                             bool isObstacleTagged = true, Rule* rule = nullptr,
                             const PlacementArgs* anywhere = nullptr) const;
    // After the obstacle is placed: the 360 and pillar rules count their obstacles (five and four) and end.
    void CountPlacement(Rule rule);
    // The lateral range of the arguments; while a 360 pick-up's effect lasts `coin` (uniform in [0, 1]) picks
    // one of the mirrored edge ranges.
    static LateralRange Range(const PlacementArgs& a, bool is360, float coin);

    // After a placement the ring moves to the next slot. Counters grow only when the new slot's obstacle is shown and
    // the ring did not wrap. Then the ring's start moves one spacing on.
    void AdvanceObstacles(bool newSlotShown);
    // The slot that becomes current at the next AdvanceObstacles.
    int NextSlot() const { return currentObstacle < obstacleCount - 1 ? currentObstacle + 1 : 0; }
};

}  // namespace vx
