/*
 * Draws all random numbers from one shared mt19937, made with a fixed seed on first use. Each draw
 * advances that engine, so a repeatable run needs the same seed or loaded state and the same order
 * of calls.
 */
#include "engine/Random.h"

#include <sstream>

namespace vx {

std::mt19937& Random::Engine() {
    static std::mt19937 engine{12345u};
    return engine;
}

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

std::string Random::SaveState() {
    std::ostringstream out;
    out << Engine();
    return out.str();
}

bool Random::LoadState(const std::string& text) {
    std::istringstream in(text);
    std::mt19937 e;
    // Parsed into a spare engine, so bad text leaves the live one untouched.
    if (!(in >> e)) return false;
    Engine() = e;
    return true;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Rejection sampling keeps the draw unbiased and identical on every standard library.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // The largest multiple of span within 2^32. For span 10 it is 4294967290, and the six values
    // from there up are drawn again.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = Engine()();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(static_cast<double>(Engine()()) / 4294967295.0); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace vx
