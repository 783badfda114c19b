/*
 * Tracks which road segment is current and which is next, and draws the following one at random
 * from a pool of ring indices. AdvanceRoads drives a step and calls the virtual DrawNext, which
 * returns a position in the pool and not a ring index. The wall-tap rules live in the two draw
 * methods, whose counter and flag carry over from one draw to the next.
 */
#include "track/RoadRing.h"

#include <algorithm>

#include "engine/Random.h"

namespace vx {

void RoadRing::InitRing(int count, const std::vector<std::array<int, 2>>& wallTapPairs) {
    std::vector<SegmentKind> kinds(static_cast<std::size_t>(std::max(count, 0)), SegmentKind::Plain);
    for (const auto& pair : wallTapPairs) {
        if (pair[0] >= 0 && pair[0] < count) kinds[pair[0]] = SegmentKind::WallTapLeft;
        if (pair[1] >= 0 && pair[1] < count) kinds[pair[1]] = SegmentKind::WallTapRight;
    }
    InitRing(std::move(kinds));
}

// Leaves begin, the refusal count and isFirstWallTap as they are; a caller that starts over resets
// them itself.
void RoadRing::InitRing(std::vector<SegmentKind> kinds) {
    segmentKinds = std::move(kinds);
    const int count = static_cast<int>(segmentKinds.size());
    roadIndexes.clear();
    roadIndexes.reserve(segmentKinds.size());
    for (int i = 0; i < count; ++i) roadIndexes.insert(roadIndexes.begin() + i, i);
    hasWallTaps =
        std::any_of(segmentKinds.begin(), segmentKinds.end(), [](SegmentKind k) { return k != SegmentKind::Plain; });
    currentRoad = 0;
    nextRoad = 1;
    recycledRoads = 0;
}

int RoadRing::DrawPosition() const { return Random::Range(0, static_cast<int>(roadIndexes.size())); }

int RoadRing::RandomizeRoads(int current, bool gameStarted) {
    // A ring without any plain or wall-tap candidate would loop forever; the layout guarantees both, but a bad
    // ring must not hang the game.
    bool anyPlain = false;
    for (int idx : roadIndexes) anyPlain |= !IsWallTap(idx);
    if (!anyPlain) return 0;

    if (IsWallTap(current) || !gameStarted) {
        for (;;) {
            int p = DrawPosition();
            if (!IsWallTap(roadIndexes[p])) return p;
        }
    }
    for (;;) {
        int p = DrawPosition();
        if (!IsWallTap(roadIndexes[p])) return p;
        // With a delay of 2, two wall-tap draws are refused and the third is taken. Plain draws
        // leave the count alone, so refusals add up across calls.
        if (currentWallTapRandomDelay == wallTapRandomDelay) {
            currentWallTapRandomDelay = 0;
            return p;
        }
        ++currentWallTapRandomDelay;
    }
}

int RoadRing::FirstRandomWallTap(bool gameStarted) {
    bool anyWanted = false;
    for (int idx : roadIndexes) anyWanted |= IsWallTap(idx) == gameStarted;
    if (!anyWanted) {
        isFirstWallTap = true;
        return 0;
    }
    for (;;) {
        int p = DrawPosition();
        // One comparison serves both cases: wall-tap segments are wanted once the game has
        // started, plain ones before.
        if (IsWallTap(roadIndexes[p]) == gameStarted) {
            isFirstWallTap = true;
            return p;
        }
    }
}

int RoadRing::DrawNext(bool gameStarted) {
    if (!isGameStartedFirstTime || isFirstWallTap || !hasWallTaps) return RandomizeRoads(currentRoad, gameStarted);
    return FirstRandomWallTap(gameStarted);
}

int RoadRing::AdvanceRoads(bool gameStarted) {
    const int left = currentRoad;
    // Set before the draw, because DrawNext judges by the new current segment. That segment is out
    // of the pool meanwhile so it cannot follow itself, while the one left behind can be drawn
    // again.
    currentRoad = nextRoad;
    auto it = std::find(roadIndexes.begin(), roadIndexes.end(), nextRoad);
    if (it != roadIndexes.end()) roadIndexes.erase(it);
    const int k = DrawNext(gameStarted);
    nextRoad = roadIndexes[k];
    roadIndexes.push_back(currentRoad);
    ++recycledRoads;
    return left;
}

}  // namespace vx
