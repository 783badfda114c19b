#pragma once
#include <array>
#include <vector>

#include "services/TrackSettings.h"

namespace vx {

// What a segment of the ring is; fixed at set-up (the road object carries the matching tag).
enum class SegmentKind { Plain, WallTapLeft, WallTapRight };

// The road segment ring without its objects: which segment is current and next, where the current one starts and
// how the next one is drawn from the pool. The spawner moves the objects to match; tests drive it alone.
class RoadRing {
public:
    // Indices in the ring (`roads`) of the segment the car is on and of the one ahead of it.
    int currentRoad = 0;
    int nextRoad = 1;
    // Along-track offset of the current segment; grows by the spacing at each recycle.
    float begin = 0;
    // The pool to draw the next segment from: every index once (12 while a draw is made).
    std::vector<int> roadIndexes;
    // Kind of every segment, by ring index.
    std::vector<SegmentKind> segmentKinds;
    // Wall-tap draws to refuse before one is accepted, and those refused so far (kept for the whole scene).
    int wallTapRandomDelay = 0;
    int currentWallTapRandomDelay = 0;
    // First run ever: the first recycle after the first tap forces a wall-tap segment, unless this is set.
    bool isGameStartedFirstTime = false;
    bool isFirstWallTap = false;
    // Recycles done so far.
    long recycledRoads = 0;

    // Sets up `count` plain segments with the wall-tap pairs marked; current 0, next 1.
    void InitRing(int count, const std::vector<std::array<int, 2>>& wallTapPairs);
    void InitRing(const TrackSettings& s) { InitRing(s.segmentCount, s.wallTapPairs); }
    // The same with the kinds given (segments whose templates carry wall-tap tags).
    void InitRing(std::vector<SegmentKind> kinds);
    bool HasWallTaps() const { return hasWallTaps; }
    bool IsWallTap(int segment) const { return segmentKinds[segment] != SegmentKind::Plain; }
    SegmentKind Kind(int segment) const { return segmentKinds[segment]; }
    float NextBegin(const TrackSettings& s) const { return begin + s.segmentSpacing; }

    // Position in `roadIndexes` of the next segment. Wall-tap segments never follow a wall-tap segment and are never
    // chosen before the run starts; otherwise every (wallTapRandomDelay + 1)-th wall-tap draw is accepted.
    int RandomizeRoads(int current, bool gameStarted);
    // First run ever: after the start only a wall-tap segment is accepted, before it only a plain one.
    int FirstRandomWallTap(bool gameStarted);

    // Steps 2 to 4 of a recycle (the caller advances `begin` and handles the wall-tap stage first): the next segment
    // becomes current and a new next one is drawn. Returns the index of the segment left behind, to hide. A ring
    // without wall-tap segments never forces one.
    int AdvanceRoads(bool gameStarted);
    // The position of the next segment in the pool, drawn by the ring's rule (virtual: the base spawner has its own).
    virtual int DrawNext(bool gameStarted);
    virtual ~RoadRing() = default;

protected:
    int DrawPosition() const;

private:
    bool hasWallTaps = false;
};

}  // namespace vx
