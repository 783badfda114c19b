#pragma once
#include <string>
#include <string_view>

#include "engine/GameObject.h"

namespace vx {

struct LevelSettings;

// The car templates of the catalogue: "Car/<carName>" (the drivable car with both controllers, exactly one
// enabled) and "Fade/<carName>" (the car's fade overlay with its "FadeIn" and "FadeOut" states).
class CarBuilder {
public:
    // Registers both templates for every car of the game data with the TemplateLibrary.
    static void RegisterTemplates();

    // Builds the drivable car under `parent`: body, cabin, four wheels (two steering), drift smokes, exhaust
    // flames, shield bubble, blob shadow, a box trigger and a Rigidbody, and both controllers with the touch one
    // enabled unless Application::useKeyboard. The shape, proportions, details and paint are the catalogue's look
    // of the car (CarLook); a car without one gets a style of its rarity (`carIndex`) and colours from its name.
    static GameObject& BuildCar(const LevelSettings& car, int carIndex, Transform* parent);
    // The fade overlay: a full-screen panel in the car's colours with the car's name.
    static GameObject& BuildFade(const LevelSettings& car, int carIndex, Transform* parent);

    // Names of the car model's parts, as found under the car object.
    static constexpr std::string_view kBody = "Body";
    static constexpr std::string_view kShield = "Shield";
    // The car's own physics layer: the wall-ahead ray skips it.
    static constexpr int kCarLayer = 8;
    // The car's box is a trigger volume; solid bodies it meets (balls, solid walls) count as collisions.
    static constexpr bool kCarColliderIsTrigger = true;
};

}  // namespace vx
