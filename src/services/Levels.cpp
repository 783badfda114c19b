/*
 * Keeps the run-time list of maps, seeded from a fixed name table and grown or cut back while the
 * program runs. Names, values and title keys sit in parallel lists where a map's position equals
 * its value, so a lookup by value is a range check and an index, while a lookup by name scans in
 * order. All functions share one list and take no lock.
 */
#include "services/Levels.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "services/LocaleKeys.h"

namespace vx {

namespace {

// Every map, in value order: a map's value is its place here.
constexpr std::array<std::string_view, 14> kMapNames = {
    "City",  "Bridge", "Farmland", "Touge",     "Wardesert", "Zombieland", "Desert",
    "Rally", "Port",   "AuBeach",  "RusWinter", "SurfSpot",  "Formula1",   "SkyRocks",
};

struct MapList {
    // Added names live in a deque, so the views of earlier ones stay valid.
    std::deque<std::string> added;
    // Each map's title key, "map" + name, in value order; a deque for the same reason.
    std::deque<std::string> titleKeys;
    std::vector<std::string_view> names;
    std::vector<Levels> values;

    MapList() {
        for (std::string_view name : kMapNames) Append(name);
    }
    void Truncate() {
        // Views into added go first, while the strings they point to still exist.
        names.resize(kMapNames.size());
        values.resize(kMapNames.size());
        titleKeys.resize(kMapNames.size());
        added.clear();
    }
    void Append(std::string_view name) {
        // Must run before names grows: with 14 maps listed, the next one gets value 14, its own
        // index.
        values.push_back(static_cast<Levels>(names.size()));
        names.push_back(name);
        titleKeys.push_back("map" + std::string(name));
    }
};

MapList& Maps() {
    static MapList list;
    return list;
}

}  // namespace

// The span points into a vector that AddLevel can reallocate, so fetch it again after adding a
// map.
std::span<const Levels> AllLevels() { return Maps().values; }

int LevelsCount() { return static_cast<int>(Maps().names.size()); }

std::string_view LevelName(Levels level) {
    const int v = static_cast<int>(level);
    if (v < 0 || v >= LevelsCount()) return {};
    return Maps().names[static_cast<std::size_t>(v)];
}

std::optional<Levels> LevelFromName(std::string_view name) {
    const MapList& list = Maps();
    for (std::size_t v = 0; v < list.names.size(); ++v)
        if (list.names[v] == name) return list.values[v];
    return std::nullopt;
}

std::optional<Levels> LevelFromValue(int value) {
    if (value < 0 || value >= LevelsCount()) return std::nullopt;
    return static_cast<Levels>(value);
}

Levels AddLevel(std::string_view name) {
    if (auto known = LevelFromName(name)) return *known;
    MapList& list = Maps();
    // The deque keeps its own copy of the name, so the stored view doesn't depend on the caller's
    // buffer.
    list.Append(list.added.emplace_back(name));
    return list.values.back();
}

void ForgetAddedLevels() { Maps().Truncate(); }

std::optional<LocaleKey> MapTitleKey(std::string_view levelName) {
    const auto level = LevelFromName(levelName);
    if (!level) return std::nullopt;
    return LocaleKey(Maps().titleKeys[static_cast<std::size_t>(*level)], 0);
}

}  // namespace vx
