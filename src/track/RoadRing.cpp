#include "track/RoadRing.h"

#include <algorithm>

#include "engine/Random.h"

namespace vx {

void RoadRing::InitRing(const TrackSettings& s) {
    segmentKinds.assign(s.segmentCount, SegmentKind::Plain);
    roadIndexes.clear();
    roadIndexes.reserve(s.segmentCount);
    for (int i = 0; i < s.segmentCount; ++i) roadIndexes.insert(roadIndexes.begin() + i, i);
    for (const auto& pair : s.wallTapPairs) {
        if (pair[0] >= 0 && pair[0] < s.segmentCount) segmentKinds[pair[0]] = SegmentKind::WallTapLeft;
        if (pair[1] >= 0 && pair[1] < s.segmentCount) segmentKinds[pair[1]] = SegmentKind::WallTapRight;
    }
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
        if (IsWallTap(roadIndexes[p]) == gameStarted) {
            isFirstWallTap = true;
            return p;
        }
    }
}

int RoadRing::AdvanceRoads(bool gameStarted) {
    const int left = currentRoad;
    currentRoad = nextRoad;
    auto it = std::find(roadIndexes.begin(), roadIndexes.end(), nextRoad);
    if (it != roadIndexes.end()) roadIndexes.erase(it);
    const int k = (!isGameStartedFirstTime || isFirstWallTap) ? RandomizeRoads(currentRoad, gameStarted)
                                                              : FirstRandomWallTap(gameStarted);
    nextRoad = roadIndexes[k];
    roadIndexes.push_back(currentRoad);
    ++recycledRoads;
    return left;
}

}  // namespace vx
