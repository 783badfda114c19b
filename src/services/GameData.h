#pragma once
// The game's authored data: the car catalogue, the quest list, the maps' scene values and the build settings,
// read once from assets/data/ and checked before anything uses them.
//
//   data/cars.json    { "groups": CarGroups, "cars": [ LevelSettings, ... ] }
//   data/quests.json  { "quests": [ QuestInfo, ... ] }
//   data/maps.json    { "rules": TrackSettings, "maps": [ MapSettings, ... ] }   every map once, in any order
//   data/build.json   BuildSettings
//
// Field names in the files are the struct field names. Enumerations are written by their value names ("City",
// "V8", "OneRun", "Turn360", "Make_AAA_walltaps"), colours as "#rrggbb". Unknown fields are errors, so a typo
// cannot silently fall back to a default.
//
// Templates are referred to by name; the scheme is in TemplateName.h:
//   "<Map>/Road<n>", "<Map>/Obstacle<n>", "<Map>/Zombie<n>", "<Map>/Snowman<n>", "<Map>/PillarLeft",
//   "<Map>/PillarRight", "<Map>/Turn360", "<Map>/Shield", "<Map>/Hiding", "Car/<carName>", "Fade/<carName>",
//   "Icon/<carName>".
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/BuildSettings.h"
#include "services/CarGroups.h"
#include "services/LevelSettings.h"
#include "services/MapSettings.h"
#include "services/QuestInfo.h"

namespace vx {

class GameData {
public:
    static constexpr std::string_view kCarsFile = "data/cars.json";
    static constexpr std::string_view kQuestsFile = "data/quests.json";
    static constexpr std::string_view kMapsFile = "data/maps.json";
    static constexpr std::string_view kBuildFile = "data/build.json";
    // Every car needs this many quests of its own so that the five introductory assignments always find the
    // candidate they ask for, even when the earlier ones were beaten on that same car (positions 0..4 of a
    // list that has lost up to four beaten quests).
    static constexpr int kMinQuestsPerCar = 9;

    // Limits of the data files, far above what the shipped data uses, so that a damaged file is refused (naming
    // the file, the field and the limit) instead of making the game read or build without bound.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr std::size_t kMaxStringBytes = 1024;  // any string, field names included
    static constexpr std::size_t kMaxListLength = 1024;   // any list
    static constexpr std::size_t kMaxObjectFields = 256;  // any object
    static constexpr std::size_t kMaxDepth = 16;          // lists and objects inside one another
    static constexpr std::size_t kMaxCars = 256;
    static constexpr std::size_t kMaxTemplates = 32;  // a car's roads, its obstacles
    // A look's kinds (props, backdrop, obstacle models, each side's props), a car's details, a map's tunes: each
    // entry is built along the whole track.
    static constexpr std::size_t kMaxKinds = 16;
    static constexpr std::size_t kMaxNameBytes = 64;  // car and quest names, shown on screen

    std::vector<LevelSettings> cars;
    CarGroups groups;
    std::vector<QuestInfo> quests;
    // Indexed by the map's value; Map() reads it.
    std::vector<MapSettings> maps;
    BuildSettings build;

    // The map's settings (City's for a value the data does not hold).
    const MapSettings& Map(Levels level) const;
    // The car at that index, or nothing for an index outside the catalogue.
    const LevelSettings* Car(int carIndex) const;
    // Every template name the catalogue uses, sorted, each once: what the scene builders must provide.
    std::vector<std::string> TemplateNames() const;

    // Returns the text of a data file by its path relative to assets/ ("data/cars.json"), or nothing when the
    // file does not exist.
    using FileReader = std::function<std::optional<std::string>(std::string_view path)>;

    // Reads and checks the four files. On failure returns a message naming the file, the entry and the field,
    // and leaves `out` unspecified.
    static std::optional<std::string> Parse(const FileReader& read, GameData& out);

    // Loads assets/data through the engine's resources and makes it the game's data. Returns the error
    // message when a file is missing, malformed or breaks a rule; the game must not start then.
    static std::optional<std::string> Load();
    // The game's data, loading assets/data on first use. Throws std::runtime_error with the message when the
    // data is broken (start-up has already checked it in the game, so only tests can meet that).
    static const GameData& LoadDefault();
    static const GameData& Get();
    // Replaces the game's data (tests use small fixtures).
    static void Install(GameData data);
    static bool IsLoaded();
};

}  // namespace vx
