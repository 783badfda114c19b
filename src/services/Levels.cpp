/*
 * Converts maps between enum values, plain integers and names; each conversion checks the range or
 * searches the table, so an unknown map gives an empty result.
 */
#include "services/Levels.h"

namespace vx {

namespace {
// Indexed by enum value, so the order must match Levels; a missing last name would still compile
// and leave an empty entry.
constexpr std::array<std::string_view, kLevelsCount> kNames = {
    "City",  "Bridge", "Farmland", "Touge",     "Wardesert", "Zombieland", "Desert",
    "Rally", "Port",   "AuBeach",  "RusWinter", "SurfSpot",  "Formula1",   "SkyRocks",
};
}  // namespace

std::string_view LevelName(Levels level) {
    const int v = static_cast<int>(level);
    if (v < 0 || v >= kLevelsCount) return {};
    return kNames[v];
}

std::optional<Levels> LevelFromName(std::string_view name) {
    for (int v = 0; v < kLevelsCount; ++v) {
        if (kNames[v] == name) return static_cast<Levels>(v);
    }
    return std::nullopt;
}

std::optional<Levels> LevelFromValue(int value) {
    if (value < 0 || value >= kLevelsCount) return std::nullopt;
    return static_cast<Levels>(value);
}

}  // namespace vx
