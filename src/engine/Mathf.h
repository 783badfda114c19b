#pragma once
// Small maths helpers that game code shares.
#include <glm/glm.hpp>
#include <limits>

namespace vx {

class Mathf {
public:
    // a + b held at the limits of int instead of wrapping round: a saved counter at its limit stays there.
    static constexpr int AddClamped(int a, int b) {
        int sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
        return sum;
    }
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
