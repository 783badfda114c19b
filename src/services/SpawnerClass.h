#pragma once
#include <array>
#include <string_view>

namespace vx {

// A track spawner class, by the name a map's data gives it ("spawner" in data/maps.json), and what it places on
// the road. The data check asks these statements, with the map's rules, whether a car's maps ever produce the
// event a quest counts; the run asks whether the road winds. The spawner factory builds each class by this name.
struct SpawnerClass {
    std::string_view name;
    // Lays winding segments whose lateral bands follow the car (the road stands still until the first tap).
    bool winding = false;
    // 360 pick-ups (where the rules place them), wall-tap segments (where the rules pair them), gymkhana pillars
    // with their balls (for cars that have them), coins (as many as the rules pool).
    bool turn360s = true;
    bool wallTaps = true;
    bool pillars = true;
    bool coins = true;
};

// Every class. Most maps carry the reference spawner under their own name; a map without a class of its own
// carries another map's (or the base spawner, whose track is the simpler one of the difficulty setting).
inline constexpr std::array kSpawnerClasses = {
    SpawnerClass{.name = "SpawnManagerCity"},
    SpawnerClass{.name = "SpawnManagerBridge"},
    SpawnerClass{.name = "SpawnManagerFarmland"},
    SpawnerClass{.name = "SpawnManagerTouge", .winding = true, .wallTaps = false},
    SpawnerClass{.name = "SpawnManagerWardesert"},
    SpawnerClass{.name = "SpawnManagerDesert"},
    SpawnerClass{.name = "SpawnManagerRally",
                 .winding = true,
                 .turn360s = false,
                 .wallTaps = false,
                 .pillars = false,
                 .coins = false},
    SpawnerClass{.name = "SpawnManagerPort"},
    SpawnerClass{.name = "SpawnManagerAuBeach"},
    SpawnerClass{.name = "SpawnManagerRusWinter"},
    SpawnerClass{.name = "SpawnManagerSurfSpot"},
    SpawnerClass{.name = "SpawnManagerFormula1"},
    SpawnerClass{.name = "SpawnManagerSkyRocks"},
    SpawnerClass{.name = "SpawnManager", .coins = false},
};

// The class of that name, if there is one.
constexpr const SpawnerClass* FindSpawnerClass(std::string_view name) {
    for (const SpawnerClass& c : kSpawnerClasses)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace vx
