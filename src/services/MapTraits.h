#pragma once
#include <string_view>

#include "services/Levels.h"
#include "services/TrackSettings.h"

namespace vx {

// What the run controller and the car controllers do differently on a map, derived once from the map's settings
// when the game data is read (GameData), so that no run code compares scene names.
struct MapTraits {
    Levels level = Levels::City;
    // The road winds (its spawner lays winding segments): it stands still until the first tap, the camera follows
    // the car across it, the drift smokes wait for the first tap, and the map's tune starts with the run.
    bool windingRoad = false;
    // The obstacles are invisible score markers, so there is nothing to shield against: no shield is offered for a
    // video and a lent shield does not apply.
    bool noShield = false;
    // The road has no coins, so points are paid in coins instead (one every 20).
    bool pointsForCoins = false;
    // Geese cackle now and then during the race.
    bool gooseCackles = false;
    // The first start shows the zombie tutorial.
    bool zombieTutorial = false;
    // The touch and the keyboard car controllers' speeds on this map.
    CarSpeeds touchCar;
    CarSpeeds keyboardCar{0.5f, 1.5f, 0.001f, 1.0f / 6.0f};

    bool operator==(const MapTraits&) const = default;

    // The traits of the map whose race scene has this name ("Rally", ...), or the reference traits for a scene
    // that is not a map.
    static MapTraits ForScene(std::string_view sceneName);
};

}  // namespace vx
