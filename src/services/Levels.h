#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace vx {

// The maps. A value's name is also the name of its race scene and the suffix of its "Best Score" key, so the
// names below are saved-progress data and must never change.
enum class Levels {
    City = 0,
    Bridge = 1,
    Farmland = 2,
    Touge = 3,
    Wardesert = 4,
    Zombieland = 5,
    Desert = 6,
    Rally = 7,
    Port = 8,
    AuBeach = 9,
    RusWinter = 10,
    SurfSpot = 11,
    Formula1 = 12,
    SkyRocks = 13,
};

inline constexpr int kLevelsCount = 14;

// Every map in value order.
inline constexpr std::array<Levels, kLevelsCount> kAllLevels = {
    Levels::City,       Levels::Bridge,   Levels::Farmland, Levels::Touge,    Levels::Wardesert,
    Levels::Zombieland, Levels::Desert,   Levels::Rally,    Levels::Port,     Levels::AuBeach,
    Levels::RusWinter,  Levels::SurfSpot, Levels::Formula1, Levels::SkyRocks,
};

// The value's name ("City" ... "SkyRocks"); an out-of-range value gives an empty name.
std::string_view LevelName(Levels level);
// The map named exactly so (case-sensitive), if any.
std::optional<Levels> LevelFromName(std::string_view name);
// The map with that value, if it is one.
std::optional<Levels> LevelFromValue(int value);

}  // namespace vx
