/*
 * Reads the bounds of a winding segment's course off the edge tables, and looks up the lateral
 * band and turn angles the spawners place by.
 */
#include "track/RoadCourse.h"

#include <algorithm>

namespace vx::road {

namespace {

template <std::size_t N>
float EdgeAt(const std::array<EdgePoint, N>& edge, float y) {
    // Points must ascend in y. Past this test y is above a.y in the loop, so the division is never
    // by zero. Left edge at y = 72.9: 16.6.
    if (y <= edge.front().y) return edge.front().x;
    for (std::size_t i = 1; i < N; ++i) {
        if (y <= edge[i].y) {
            const EdgePoint& a = edge[i - 1];
            const EdgePoint& b = edge[i];
            return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        }
    }
    return edge.back().x;
}

}  // namespace

LateralRange WindingCourse(float y) { return {EdgeAt(kWindingRightEdge, y), EdgeAt(kWindingLeftEdge, y)}; }

LateralRange RevertCourse(float y) {
    // Turned about: along and across are both mirrored, about the pivot it stands at.
    const LateralRange upright = WindingCourse(kWindingAhead - kWindingBehind - y);
    // Negating swaps the ends: y = 147.76 reads the upright course at 13.6, [-21, 6.6], and
    // returns [-6.6, 21].
    return {-upright.max, -upright.min};
}

const WindingBand& BandAt(float u) {
    for (std::size_t i = 0; i + 1 < kWindingBands.size(); ++i)
        if (u >= kWindingBands[i].from && u < kWindingBands[i].to) return kWindingBands[i];
    return kWindingBands.back();
}

glm::vec3 TurnAngles(const std::array<TurnAngle, 3>& turn, float random) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = turn[static_cast<std::size_t>(i)].random ? random : turn[i].degrees;
    return out;
}

}  // namespace vx::road
