/*
 * Keeps the numbers of an obstacle ring that is recycled ahead of the car and decides how far
 * across the road the next obstacle may stand. In a recycle, ChooseArgs yields the arguments and
 * the rule they came from, Range turns them into an x range, and CountPlacement uses the rule to
 * end a 360 or pillar stretch. AdvanceObstacles comes last, because it shifts the start that
 * FarEnd is measured from.
 */
#include "track/ObstacleRing.h"

#include <utility>

namespace vx {

// Collect maps ignore the race count. With the default settings an avoidance map goes from spacing
// 20 to 15 at race count 6, which shortens the ring from 200 to 150.
void ObstacleRing::InitObstacleRing(const TrackSettings& s, bool avoidance, int raceCount) {
    isAvoidanceLevel = avoidance;
    beginObstacle = 20;
    currentObstacle = 0;
    if (avoidance) {
        const bool hard = raceCount >= s.racesForHardRing;
        obstacleDistance = hard ? s.spacingHard : s.spacingEasy;
        obstacleCount = hard ? s.countHard : s.countEasy;
        limitPillarCount = 2 * obstacleCount;
    } else {
        obstacleDistance = 20;
        obstacleCount = 10;
        limitPillarCount = 10 + 5;
    }
}

// At spacing 20 the first two cases agree: begin to begin + 150. At spacing 15 the window is begin
// + 40 to begin + 125.
void ObstacleRing::UpdateWallTapWindow(float begin) {
    if (!isAvoidanceLevel) {
        startWallTapObstaclesOffset = begin;
        finishWallTapObstacleOffset = begin + 50 + 5.0f * obstacleDistance;
    } else if (obstacleDistance == 20) {
        startWallTapObstaclesOffset = begin;
        finishWallTapObstacleOffset = begin + 150;
    } else {
        startWallTapObstaclesOffset = begin + 40;
        finishWallTapObstacleOffset = begin + 50 + 5.0f * obstacleDistance;
    }
}

PlacementArgs ObstacleRing::ChooseArgs(const TrackSettings& s, SegmentKind current, SegmentKind next, float t,
                                       bool isObstacleTagged, Rule* rule, const PlacementArgs* anywhere) const {
    Rule dummy;
    Rule& chosen = rule ? *rule : dummy;
    chosen = Rule::WallTapLane;
    const float start = startWallTapObstaclesOffset;
    const float finish = finishWallTapObstacleOffset;
    const bool leftLane =
        (next == SegmentKind::WallTapLeft && t > start) || (current == SegmentKind::WallTapLeft && t < finish);
    const bool rightLane =
        (next == SegmentKind::WallTapRight && t > start) || (current == SegmentKind::WallTapRight && t < finish);
    if (isAvoidanceLevel) {
        // The rules are tested in order: next left, next right, current left, current right.
        if (next == SegmentKind::WallTapLeft && t > start) return s.besideLeftWall;
        if (next == SegmentKind::WallTapRight && t > start) return s.besideRightWall;
        if (current == SegmentKind::WallTapLeft && t < finish) return s.besideLeftWall;
        if (current == SegmentKind::WallTapRight && t < finish) return s.besideRightWall;
    } else if (leftLane || rightLane) {
        // Collect maps: obstacles to avoid keep off the wall's lane, the ones to run into go anywhere.
        if (!isObstacleTagged) return {1, 1, s.bound, s.bound};
        // A negative bound carries that end across the middle: left gives [-11.3, -3], right gives
        // [3, 11.3]. Left wins when both lanes apply.
        return leftLane ? PlacementArgs{1, 1, 11.3f, -3} : PlacementArgs{1, 1, -3, 11.3f};
    }
    if (is360) {
        chosen = Rule::After360;
        return {1, 1, s.bound, s.bound};
    }
    if (isPillar) {
        chosen = Rule::BesidePillar;
        return random == 1 ? PlacementArgs{1, 0, s.bound, s.bound} : PlacementArgs{0, 1, s.bound, s.bound};
    }
    chosen = Rule::Anywhere;
    if (anywhere) return *anywhere;
    return {1, 1, s.bound, s.bound};
}

// Both rules share limitObstaclesCount, so their stretches must not overlap. Obstacles placed by
// the wall-tap rule are not counted and so do not use up a stretch.
void ObstacleRing::CountPlacement(Rule rule) {
    if (rule == Rule::After360 && ++limitObstaclesCount == 5) {
        is360 = false;
        limitObstaclesCount = 0;
    } else if (rule == Rule::BesidePillar && ++limitObstaclesCount == 4) {
        isPillar = false;
        limitObstaclesCount = 0;
    }
}

LateralRange ObstacleRing::Range(const PlacementArgs& a, bool is360, float coin) {
    LateralRange r{-(a.leftPosition * a.leftBound), a.rightPosition * a.rightBound};
    if (is360) {
        // For {1, 1, 3, 10.8} a low coin gives -3 to -10.8 and a high one 10.8 to 3, so the ends
        // need the swap below.
        if (coin < 0.5f)
            r = {-(a.leftPosition * a.leftBound), -(a.rightPosition * a.rightBound)};
        else
            r = {a.leftPosition * a.rightBound, a.rightPosition * a.leftBound};
    }
    if (r.min > r.max) std::swap(r.min, r.max);
    return r;
}

// With 10 slots a full lap adds at most 9 to the counters, since the wrap to slot 0 adds nothing.
void ObstacleRing::AdvanceObstacles(bool newSlotShown) {
    if (currentObstacle < obstacleCount - 1) {
        ++currentObstacle;
        if (newSlotShown) {
            beginPillar += 1;
            beginTurn360 += 1;
            beginCoin += 1;
        }
    } else {
        currentObstacle = 0;
    }
    beginObstacle += static_cast<float>(obstacleDistance);
    ++recycledObstacles;
}

}  // namespace vx
