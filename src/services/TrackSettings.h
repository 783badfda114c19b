#pragma once
// The numbers in which the maps' track spawners and cars differ, read from the "rules" of data/maps.json: the
// reference values (City's) once, and per map only what differs. Where a map's rules differ in kind (the winding
// roads of Touge and Rally, the base spawner), its spawner class adds code; everything else is these settings.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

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

// One angle of an obstacle turn: a fixed number of degrees, or uniform in [0, 360] (written "r" in the data).
struct TurnAngle {
    bool random = false;
    float degrees = 0;
    bool operator==(const TurnAngle&) const = default;
};
// Local rotation angles (x, y, z) given to an obstacle; none where the obstacle keeps its rotation.
using ObstacleTurn = std::optional<std::array<TurnAngle, 3>>;

// How the track spawner of a map builds and recycles its track.
struct TrackSettings {
    // --- Road ring ---
    // The segment template the ring is made of when the car entry has more than one (else template 0).
    int segmentTemplate = 0;
    // Segments in the ring, or per segment template of the car entry when the ring takes every template in turn
    // (winding roads: segment i is a copy of template i mod n).
    int segmentCount = 13;
    bool segmentsOfEveryTemplate = false;
    float segmentSpacing = 230;
    // The current segment is recycled once the travel is this far beyond its start.
    float recycleAfter = 205;
    // A wall-tap segment passed without a win reports the loss from this far beyond its start.
    float wallTapLoseAfter = 170;
    // Segment index pairs (left wall, right wall) tagged for wall taps.
    std::vector<std::array<int, 2>> wallTapPairs{{3, 4}, {8, 9}};
    // Winding roads: segments from this index on are turned about and tagged "Revert" (-1: none), and stand this
    // much further ahead when placed.
    int revertFrom = -1;
    float revertOffset = 0;
    glm::vec3 carSpawnPosition{0, 0.53f, 0};

    // --- Obstacle ring on avoidance maps ---
    // Spacing D and count N before and from this many races.
    int racesForHardRing = 6;
    int spacingEasy = 20;
    int spacingHard = 15;
    int countEasy = 10;
    int countHard = 10;
    // The template of every ring slot when the car entry has more than one (else template 0, see turnSingleTemplate).
    int obstacleTemplate = 0;
    // When above 0: ring slot i takes template (i / obstaclesPerTemplate) instead of obstacleTemplate, wrapping to
    // template 0 past the last one when obstaclesWrap is set.
    int obstaclesPerTemplate = 0;
    bool obstaclesWrap = false;
    // Winding roads: N copies of every template are made, and the ring takes those of template 0.
    bool copiesOfEveryTemplate = false;
    // Rotation every obstacle gets when it is made; none keeps the template's own.
    ObstacleTurn rotationAtCreation;
    // The first layout's slot order is shuffled (the obstacles stay where they were placed).
    bool firstLayoutShuffled = false;
    // The car must be this far beyond the nearest obstacle before it is recycled (collect maps use their own).
    float recycleThreshold = 5;
    float recycleThresholdCollect = 10;
    // commonObstaclesBound: the lateral bound of obstacles.
    float bound = 14;
    // Arguments beside a left and a right wall-tap wall (avoidance maps).
    PlacementArgs besideLeftWall{1, 0, 14, 14};
    PlacementArgs besideRightWall{0, 1, 14, 14};
    // How a recycled "Obstacle" is turned.
    ObstacleTurn turnAtRecycle = std::array<TurnAngle, 3>{TurnAngle{true, 0}, TurnAngle{false, 90}, {false, 90}};
    // Farmland: a car entry with a single obstacle template races the tractor level (isTractorLevel), whose
    // obstacles are turned so instead.
    std::optional<ObstacleTurn> tractorTurn;

    // --- Pick-ups ---
    float turn360Range = 9;
    // The 360 pick-up (and its tutorial) only for car entries with has360.
    bool turn360NeedsHas360 = false;
    // The plain coin form adds this many spacings to the given along-track offset.
    int plainCoinSpacings = 2;
    // Hide-obstacles coin row: spacings past the ring's middle of slots 5 to 8.
    std::array<int, 4> hideRowAvoid{10, 12, 14, 16};
    std::array<int, 4> hideRowCollect{5, 6, 7, 8};
    // Coins in the pool (0: the map has no coins).
    int coins = 9;
    bool hasMagnet = true;
    float magnetDivisor = 130;
    float magnetCoinReach = 50;
    float magnetPowerUpReach = 60;
    // Wall-tap assists for first-time players (and the OnTutorialWallTap subscription).
    bool wallTapAssists = true;
    // OnCheckShield also re-reads the magnet flags.
    bool checkMagnetOnShield = false;
    // Obstacles recycled after the first tap are shown (Rally's are invisible score markers).
    bool showObstacles = true;
    // Secret car: travel after the first tap at which it is placed.
    float secretCarAfter = 10000;

    static TrackSettings City() { return {}; }
};

// How a car controller drives on a map: its starting speed, cap, acceleration and turn speed.
struct CarSpeeds {
    float carSpeed = 0.5f;
    float maxSpeed = 1.1f;
    float acceleration = 0.0006f;
    float turnSpeed = 1.0f / 6.0f;
    bool operator==(const CarSpeeds&) const = default;
};

}  // namespace vx
