#pragma once
#include <cstdint>
#include <random>
#include <string>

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
    // The generator's whole state as text, and back (a replay starts where its recorded run started). LoadState
    // returns false and keeps the state for text that is not one.
    static std::string SaveState();
    static bool LoadState(const std::string& text);

private:
    static std::mt19937& Engine();
};

}  // namespace vx
