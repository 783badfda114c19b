#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "services/EngineType.h"
#include "services/Levels.h"
#include "services/MapSettings.h"

namespace vx {

// How a car looks; the garage, the new-car reveal and the race all build the car from it. Lengths are in world
// units (a car is about 4 long), along the car from nose to tail.
struct CarLook {
    // One of kCarBodies; empty for a car without a look of its own (it gets one from its rarity and name).
    std::string body;
    MapColor paint;
    // Stripes, roof, accents.
    MapColor trim;
    float length = 4.2f;
    float width = 1.85f;
    // Height of the body from its bottom to its top, and of its bottom above the road.
    float bodyHeight = 0.7f;
    float ride = 0.3f;
    // The cabin from front to back (0 is the middle of the car, + towards the tail) and its height.
    float cabinFront = -0.6f;
    float cabinBack = 1.2f;
    float cabinHeight = 0.62f;
    float wheelRadius = 0.36f;
    // Each one of kCarDetails.
    std::vector<std::string> details;
};

inline constexpr std::array<std::string_view, 8> kCarBodies = {
    "Hatchback", "Sedan", "Wagon", "Pickup", "Suv", "Sports", "Muscle", "Super",
};
inline constexpr std::array<std::string_view, 26> kCarDetails = {
    "RoofSpoiler", "Ducktail", "Wing",       "Stripes",  "Scoop",     "Louvres",  "RoofRails", "SpareWheel", "Bed",
    "Bullbar",     "Snorkel",  "RoofLights", "LightBar", "SidePipes", "RoofRack", "Antenna",   "Fins",       "Intakes",
    "RallyLights", "Number",   "TwoTone",    "SurfRack", "SkiRack",   "Curtains", "Blower",    "Underglow",
};

// One car of the car catalogue. Car indices in saved progress are positions in the catalogue; entry 0 is the
// starter car. Templates are referred to by name (see TemplateName.h for the scheme).
struct LevelSettings {
    // Shown as is, and part of the keys "Car Unlock" + carName and "ShownTempCar " + carName.
    std::string carName;
    std::string carTemplate;
    std::vector<std::string> roads;
    std::vector<std::string> obstacles;
    std::string pillarLeft;
    std::string pillarRight;
    std::string fadePanel;
    std::string turn360;
    std::string shield;
    std::string hideObstaclesPowerUp;
    // Picture of the car for the gift-car panel.
    std::string carSprite;
    bool has360 = false;
    bool hasJymkhana = false;
    bool hasShield = false;
    bool hasHiding = false;
    // The maps this car races on: one entry, or at least three.
    std::vector<Levels> level;
    EngineType engineType = EngineType::L4;
    // The garage unlocks this car once the player has watched adsPurchaseTarget rewarded videos in total.
    bool adsPurchase = false;
    int adsPurchaseTarget = 0;
    CarLook look;
};

}  // namespace vx
