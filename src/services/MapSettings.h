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
    bool operator==(const MapColor&) const = default;
};

// One side of the road beyond its wall: the kind of ground and the props that stand only on this side.
struct MapSide {
    // One of kGroundKinds.
    std::string ground;
    // Each one of kPropKinds.
    std::vector<std::string> props;
    bool operator==(const MapSide&) const = default;
};

// The sun of a map and the light of its sky.
struct MapLight {
    MapColor color;
    float intensity = 1;
    // Degrees above the horizon, and the compass bearing it shines from (0 from straight ahead of the car).
    float height = 50;
    float bearing = 160;
    // The light that reaches surfaces turned away from the sun.
    MapColor ambient;
    bool operator==(const MapLight&) const = default;
};

// How a map looks; the track builder paints the road, roadside, walls, props and track objects from it and the
// scenery builder the sky, fog, light and distant scenery.
struct MapLook {
    MapColor road;
    MapColor ground;
    MapColor walls;
    MapColor props;
    MapColor sky;
    MapColor fog;
    // Exponential fog density per world unit.
    float fogDensity = 0;
    // Roadside prop kinds on both sides, each one of kPropKinds.
    std::vector<std::string> propKinds;
    // Road paint, and the second colour of props, kerbs and pick-ups.
    MapColor markings;
    MapColor accent;
    // One of kSurfaceKinds, kWallKinds and kPillarKinds.
    std::string surface;
    std::string wallKind;
    std::string pillarKind;
    MapSide left;
    MapSide right;
    // Distant scenery, each one of kBackdropKinds.
    std::vector<std::string> backdrop;
    // Obstacle models, each one of kObstacleKinds: obstacle template n of the map is kind n modulo their count.
    std::vector<std::string> obstacleKinds;
    MapLight light;
    // One of kWeatherKinds: what drifts through the air past the car.
    std::string weather;
    bool operator==(const MapLook&) const = default;
};

// The roadside props the track builder knows how to make.
inline constexpr std::array<std::string_view, 52> kPropKinds = {
    "Building", "Lamp",       "Tree",        "Pine",       "SnowPine",     "Palm",      "Cactus",      "Rock",
    "Barrel",   "Haystack",   "Windmill",    "Fence",      "Crane",        "Container", "Wreck",       "Grave",
    "Tire",     "Grandstand", "Billboard",   "Snowbank",   "Tractor",      "Barn",      "BridgeTower", "Buoy",
    "Ship",     "Ruin",       "Tank",        "SmokePlume", "DeadTree",     "House",     "Zombie",      "Spectators",
    "Flag",     "Lifeguard",  "BeachFlag",   "Umbrella",   "GumTree",      "RoadSign",  "Izba",        "Snowman",
    "Birch",    "SurfShack",  "Surfboards",  "Gantry",     "FloatingRock", "Geese",     "CurveSign",   "Bollard",
    "Crater",   "Banner",     "MarshalPost", "Cow",
};

// Road surfaces, walls, roadside grounds, pillar styles, distant scenery and obstacle models.
inline constexpr std::array<std::string_view, 13> kSurfaceKinds = {
    "Asphalt",  "Country", "Mountain", "Cracked",   "Sunbaked", "Dirt",  "Deck",
    "Concrete", "Coastal", "Snow",     "Boardwalk", "Circuit",  "Stone",
};
inline constexpr std::array<std::string_view, 14> kWallKinds = {
    "Barrier", "Railing",  "Fence",  "Guardrail", "Sandbags", "Scrap",    "Rocks",
    "Stakes",  "Bollards", "Picket", "Snowbank",  "Rope",     "TyreWall", "Balustrade",
};
inline constexpr std::array<std::string_view, 17> kGroundKinds = {
    "Sidewalk", "Grass",  "Field", "Water",  "Beach",  "Surf",   "Sand", "Dunes",     "Snow",
    "Cliff",    "Ravine", "Quay",  "Rubble", "Forest", "Gravel", "Void", "DeadGrass",
};
inline constexpr std::array<std::string_view, 10> kPillarKinds = {
    "Striped", "Post", "Steel", "Stone", "Sandstone", "Tombstone", "Ice", "Tyres", "Driftwood", "Crystal",
};
inline constexpr std::array<std::string_view, 4> kWeatherKinds = {"Clear", "Snow", "Ash", "Spray"};
inline constexpr std::array<std::string_view, 11> kBackdropKinds = {
    "Skyline", "Mountains", "Hills", "Sea", "Mesas", "Smoke", "Domes", "Clouds", "Moon", "Sun", "Peaks",
};
inline constexpr std::array<std::string_view, 31> kObstacleKinds = {
    "RoadBarrier", "Roadworks", "HayBales", "Tractor",    "FallenRocks", "Cones",     "TankTrap",   "BurntCar",
    "Barricade",   "Coffin",    "Barrels",  "Cactus",     "Tumbleweed",  "RedRock",   "Skull",      "Drift",
    "Marker",      "Crate",     "Forklift", "Pallets",    "CableDrum",   "Esky",      "Umbrella",   "Kangaroo",
    "BeachFlags",  "IceBlock",  "LogPile",  "Matryoshka", "Surfboards",  "TyreStack", "SkyBoulder",
};

// The scene values of one map's race scene.
struct MapSettings {
    Levels level = Levels::City;
    // Spawner class the scene carries ("SpawnManagerCity", ...), one of kSpawnerClasses: the map's own, the base
    // spawner, or another map's where the map has no class of its own.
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
