#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "services/Levels.h"
#include "services/MapTraits.h"
#include "services/TrackSettings.h"

namespace vx {

// A colour of a map's look, components 0 to 1.
struct MapColor {
    float r = 0;
    float g = 0;
    float b = 0;
};

// How a map looks; the race-scene builder paints the road, ground, walls and props from it.
struct MapLook {
    MapColor road;
    MapColor ground;
    MapColor walls;
    MapColor props;
    MapColor sky;
    MapColor fog;
    // Exponential fog density per world unit.
    float fogDensity = 0;
    // Roadside prop kinds, each one of kPropKinds.
    std::vector<std::string> propKinds;
};

// The roadside props the scene builder knows how to make.
inline constexpr std::array<std::string_view, 20> kPropKinds = {
    "Building", "Lamp",  "Tree",  "Pine",      "SnowPine", "Palm",  "Cactus", "Rock",       "Barrel",    "Haystack",
    "Windmill", "Fence", "Crane", "Container", "Wreck",    "Grave", "Tire",   "Grandstand", "Billboard", "Snowbank",
};

// The scene values of one map's race scene.
struct MapSettings {
    Levels level = Levels::City;
    // Spawner class the scene carries ("SpawnManagerCity", ...). Zombieland has no class of its own.
    std::string spawner;
    // How its spawner builds and recycles the track ("rules" in the data, with the car speeds and run extras).
    TrackSettings track;
    // What the run and car controllers do differently here, derived from the above.
    MapTraits traits;
    // Percent chance of the coin rolls beside wall taps, pillars and 360 pick-ups.
    int coinChance = 0;
    // Wall-tap draws refused before one is accepted, and the count the scene starts with.
    int wallTapRandomDelay = 0;
    int currentWallTapRandomDelay = 0;
    // 360 pick-up occasions skipped between pick-ups, and the starting count.
    int turn360Delay = 0;
    int currentTurn360Delay = 0;
    // Pillar occasions skipped between pillars, and the starting count.
    int ballDelay = 0;
    int currentBallDelay = 0;
    // Bonus points of a won wall tap, a 360 and a ball.
    int wallTapScore = 0;
    int turn360Score = 0;
    int ballScore = 0;
    // Rally: start the run with the replay instead of the points-for-coins counter.
    bool startWithReplay = false;
    // The map's tunes (clip names); one of them, drawn at random, plays during the race.
    std::vector<std::string> levelSounds;
    MapLook look;
};

}  // namespace vx
