#pragma once
#include <cstdint>
#include <random>

namespace vx {

// The one seedable generator of the game. Integer ranges exclude the upper end, real ranges include both ends.
class Random {
public:
    static void InitState(uint32_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A real number in [a, b], both ends included.
    static float Range(float a, float b);
    // A real number in [0, 1], both ends included.
    static float value();

private:
    static std::mt19937& Engine();
};

}  // namespace vx
