#pragma once
#include <array>
#include <glm/glm.hpp>

namespace vx {

// Lateral placement arguments of an obstacle: the range is [-(leftPosition * leftBound), rightPosition * rightBound]
// (mirrored to the two edges while a 360 pick-up's effect lasts).
struct PlacementArgs {
    int leftPosition = 1;
    int rightPosition = 1;
    float leftBound = 14;
    float rightBound = 14;
    bool operator==(const PlacementArgs&) const = default;
};

// How a recycled "Obstacle" object is turned.
enum class ObstacleTurn { None, RandomX_90_90, Z_RandomOnly, Fixed };

// The numbers in which the maps' spawners differ. City's values are the defaults; every other map is these
// settings plus, where its rules differ in kind, a small override of the spawner class.
struct TrackSettings {
    // Road ring.
    int segmentCount = 13;
    float segmentSpacing = 230;
    // The current segment is recycled once the travel is this far beyond its start.
    float recycleAfter = 205;
    // A wall-tap segment passed without a win reports the loss from this far beyond its start.
    float wallTapLoseAfter = 170;
    // Segment index pairs (left wall, right wall) tagged for wall taps; -1 for none.
    std::array<std::array<int, 2>, 2> wallTapPairs{{{3, 4}, {8, 9}}};
    glm::vec3 carSpawnPosition{0, 0.53f, 0};

    // Obstacle ring on avoidance maps: spacing and count before and from the sixth race.
    int racesForHardRing = 6;
    int spacingEasy = 20;
    int spacingHard = 15;
    int countEasy = 10;
    int countHard = 10;
    // The car must be this far beyond the nearest obstacle before it is recycled (collect maps use 10).
    float recycleThreshold = 5;
    float recycleThresholdCollect = 10;
    // commonObstaclesBound: lateral bound of obstacles.
    float bound = 14;
    // Arguments beside a left and a right wall-tap wall (avoidance maps).
    PlacementArgs besideLeftWall{1, 0, 14, 14};
    PlacementArgs besideRightWall{0, 1, 14, 14};
    ObstacleTurn obstacleTurn = ObstacleTurn::RandomX_90_90;

    // Pick-ups.
    float turn360Range = 9;
    // The plain coin form adds this many spacings to the given along-track offset.
    int plainCoinSpacings = 2;
    // Hide-obstacles coin row: spacings past the ring's middle, per slot 5..8.
    std::array<int, 4> hideRowAvoid{10, 12, 14, 16};
    std::array<int, 4> hideRowCollect{5, 6, 7, 8};
    float magnetDivisor = 130;
    float magnetCoinReach = 50;
    float magnetPowerUpReach = 60;
    bool hasMagnet = true;
    // Wall-tap assists for first-time players (and the OnTutorialWallTap subscription).
    bool wallTapAssists = true;
    // OnCheckShield also re-reads the magnet flags.
    bool checkMagnetOnShield = false;
    // Secret car: travel after the first tap at which it is placed.
    float secretCarAfter = 10000;

    static TrackSettings City() { return {}; }
};

}  // namespace vx
