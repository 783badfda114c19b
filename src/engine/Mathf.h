#pragma once
// Small maths helpers that game code shares.
#include <glm/glm.hpp>

namespace vx {

class Mathf {
public:
    // Steps `from` towards `to` by at most `maxStep`, landing exactly on `to` when it is that close.
    static float MoveTowards(float from, float to, float maxStep) {
        if (to - from > maxStep) return from + maxStep;
        if (from - to > maxStep) return from - maxStep;
        return to;
    }
    static glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
        const glm::vec3 d = to - from;
        const float len = glm::length(d);
        if (len <= maxStep || len == 0.f) return to;
        return from + d / len * maxStep;
    }
};

}  // namespace vx
