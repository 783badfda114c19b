#pragma once
// The road's geometry as the spawners place by it: what a segment template must cover and where its drivable
// course runs, so that whatever the spawner puts on the road stands on it. The track-template builders model the
// segments from these numbers; the spawners and the autoplay driver read the course from here too.
//
// Frame: a segment's own frame is the track container's (x across, +x the player's left, y along the road ahead,
// z up); the spawner places its pivot at the segment's along-track offset.
//
// Straight segments (every map but Touge and Rally): the ring puts them TrackSettings::segmentSpacing (230) apart
// and recycles the current one at 205 beyond its pivot, so a segment covers y in [-kStraightBehind, kStraightAhead)
// around its pivot (no gap under the car at the recycle); the walls' inner faces stand at x = +-kStraightHalfWidth
// (the wall slide rides along x = +11.9 and -11.25).
//
// Winding segments (Touge, Rally): 230 apart as well, covering y in [-kWindingBehind, kWindingAhead). Rally turns
// some of them about the vertical axis and places those revertOffset (161.36 = kWindingAhead - kWindingBehind)
// further ahead, so that a turned copy covers the same stretch of road as an upright one; for the joints to meet
// either way round, the course is symmetric (x in [-kWindingJoint, kWindingJoint]) at both ends. Between the ends
// the course follows the two edge tables below: every segment template of a winding map has this same course,
// with its "LeftBorder" along kWindingLeftEdge (+x side) and its "RightBorder" along kWindingRightEdge. The edges
// change by at most 0.31 across per unit along, which the car can follow at full speed. The spawner's lateral
// bands (WindingBand) are keyed by how far the car is into its segment while the placed object lands further on
// (an obstacle about 195, a coin or power-up 205 to 255); the edges are drawn around where each band's objects
// land, with at least one unit to spare. (The hide-obstacles coin row lies further out still and may miss.)
// Obstacles placed by the other rules (beside a pillar: [-14, 0] or [0, 14]) may stand beyond the course where it
// is narrower than that, so the ground beyond the edges should stay at road level out to x = +-18 (a shoulder or
// verge, not a drop) wherever the course itself is narrower.
#include <array>

#include "services/TrackSettings.h"

namespace vx {

// A lateral range [min, max] (x across the road).
struct LateralRange {
    float min = 0;
    float max = 0;
    bool Contains(float x, float margin = 0) const { return x >= min + margin && x <= max - margin; }
};

namespace road {

inline constexpr float kStraightBehind = 40;
inline constexpr float kStraightAhead = 190;
inline constexpr float kStraightHalfWidth = 13;

inline constexpr float kWindingBehind = 34.32f;
inline constexpr float kWindingAhead = 195.68f;
inline constexpr float kWindingJoint = 21;

// One point of an edge: along-segment position y and the edge's x there; linear between points.
struct EdgePoint {
    float y;
    float x;
};
// The +x edge (LeftBorder) and the -x edge (RightBorder) of a winding segment's course.
inline constexpr std::array<EdgePoint, 10> kWindingLeftEdge = {{{-34.32f, 21.0f},
                                                                {13.6f, 6.6f},
                                                                {42.9f, 15.1f},
                                                                {67.9f, 15.1f},
                                                                {77.9f, 18.1f},
                                                                {99.9f, 18.1f},
                                                                {102.9f, 19.0f},
                                                                {163.0f, 19.0f},
                                                                {175.7f, 15.2f},
                                                                {195.68f, 21.0f}}};
inline constexpr std::array<EdgePoint, 9> kWindingRightEdge = {{{-34.32f, -21.0f},
                                                                {34.7f, -21.0f},
                                                                {54.7f, -15.0f},
                                                                {69.7f, -15.0f},
                                                                {112.9f, -2.1f},
                                                                {148.0f, -12.6f},
                                                                {151.0f, -12.6f},
                                                                {178.0f, -21.0f},
                                                                {195.68f, -21.0f}}};

// The drivable course of an upright winding segment at its own along position y (clamped to the segment).
LateralRange WindingCourse(float y);
// The same for a segment turned about the vertical axis, at the along position y measured from where an upright
// segment in its place would have its pivot.
LateralRange RevertCourse(float y);

// The lateral bands of the winding maps, keyed by u: how far the car is beyond the start of the current segment
// (each band holds its lower end; the last one, "otherwise", covers u below -35 and from 175 on). Obstacles take
// CalculateObstaclePosition(1, 1, leftBound, rightBound) with these arguments; coins and power-ups the range.
struct WindingBand {
    float from;
    float to;
    PlacementArgs obstacles;
    LateralRange coins;
};
inline constexpr std::array<WindingBand, 7> kWindingBands = {{
    {-35, 0, {1, 1, 3, 10.8f}, {-19.5f, -2.2f}},
    {0, 35, {1, 1, 10, 0.9f}, {-13, -3}},
    {35, 70, {1, 1, 20, -1.6f}, {-4, 3.3f}},
    {70, 105, {1, 1, 14, -0.7f}, {2.4f, 14}},
    {105, 140, {1, 1, 3.3f, 7}, {2, 17}},
    {140, 175, {1, 1, -1.4f, 17.9f}, {-1, 7}},
    {0, 0, {1, 1, -1.2f, 7.7f}, {-11.5f, -0.9f}},  // otherwise
}};
const WindingBand& BandAt(float u);

// The local rotation angles in degrees of a turn rule, with `random` standing for every "r" angle. An obstacle's
// final rotation on a map is turnAtRecycle (for objects tagged "Obstacle" once recycled), else
// rotationAtCreation, else the template's own: a template whose model stands upright once turned by
// TurnAngles(rule, 0) stands upright, spun about the vertical, for every random angle.
glm::vec3 TurnAngles(const std::array<TurnAngle, 3>& turn, float random);

}  // namespace road
}  // namespace vx
