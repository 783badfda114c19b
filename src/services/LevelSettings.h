#pragma once
#include <string>
#include <vector>

#include "services/EngineType.h"
#include "services/Levels.h"

namespace vx {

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
};

}  // namespace vx
