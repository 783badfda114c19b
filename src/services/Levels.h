#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace vx {

// The maps. A value's name is also the name of its race scene and the suffix of its "Best Score" key, so the
// names below are saved-progress data and must never change. The values named here are the maps code or tests
// refer to; the list of every map is kMapNames in Levels.cpp (a new map is one entry there, after the others).
// Each listed map's title key, "map" + name (MapTitleKey in LocaleKeys.h), follows that list.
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

// Every map in value order.
std::span<const Levels> AllLevels();
int LevelsCount();

// The value's name ("City" ... "SkyRocks"); a value that is no map gives an empty name.
std::string_view LevelName(Levels level);
// The map named exactly so (case-sensitive), if any.
std::optional<Levels> LevelFromName(std::string_view name);
// The map with that value, if it is one.
std::optional<Levels> LevelFromValue(int value);

// Adds a map after the listed ones, for a map that only some data knows (a test's fixture); returns its value, or
// the value of the map that already has this name. Add before the game data is read: the data must describe it.
Levels AddLevel(std::string_view name);
// Drops the maps AddLevel added (a fixture's, when it ends).
void ForgetAddedLevels();

}  // namespace vx
