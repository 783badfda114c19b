#pragma once
// Names of the templates that the car catalogue refers to. The scene builders make one template per name that
// the catalogue uses, and read from the name what to build:
//
//   per map theme, <Map> being a Levels name ("City", "AuBeach", ...):
//     "<Map>/Road<n>"       road segment template n of that theme (n = 0, 1, ...), with the four named
//     children
//     "<Map>/Obstacle<n>"   obstacle to avoid, tagged "Obstacle"
//     "<Map>/Zombie<n>"     obstacle to run into, tagged "Zombie" (with the "Zombie_Walk" animation state)
//     "<Map>/Snowman<n>"    obstacle to run into, tagged "Snowman"
//     "<Map>/PillarLeft", "<Map>/PillarRight"   gymkhana pillars (with their ball)
//     "<Map>/Turn360"       360 pick-up, tagged "Turn360"
//     "<Map>/Shield"        shield pick-up, tagged "Shield"
//     "<Map>/Hiding"        hide-obstacles pick-up, tagged "Hiding"
//   per car, <carName> being the catalogue's carName:
//     "Car/<carName>"       the drivable car model
//     "Fade/<carName>"      the car's fade overlay
//     "Icon/<carName>"      the car's picture (gift-car panel)
//
// The theme of a template is only its look, and a race shows every template in the look of the map it races (a
// Bridge road on the City map is a City road there); the kind and the variant number are what the rules use.
// Variant numbers are decimal without leading zeros.
#include <optional>
#include <string>
#include <string_view>

#include "services/Levels.h"

namespace vx {

class TemplateName {
public:
    enum class Kind {
        Road,
        Obstacle,
        Zombie,
        Snowman,
        PillarLeft,
        PillarRight,
        Turn360,
        Shield,
        Hiding,
        Car,
        Fade,
        Icon,
    };

    struct Parts {
        Kind kind = Kind::Road;
        // The theme, for per-map kinds.
        std::optional<Levels> map;
        // The variant number of Road, Obstacle, Zombie and Snowman; -1 for the others.
        int variant = -1;
        // The car name, for Car, Fade and Icon.
        std::string carName;
    };

    // Splits a name by the scheme above; nothing when it does not follow it.
    static std::optional<Parts> Parse(std::string_view name);

    static std::string Road(Levels map, int variant);
    static std::string Obstacle(Levels map, Kind kind, int variant);  // kind: Obstacle, Zombie or Snowman
    static std::string Single(Levels map, Kind kind);                 // PillarLeft ... Hiding
    static std::string Car(std::string_view carName);
    static std::string Fade(std::string_view carName);
    static std::string Icon(std::string_view carName);

    // The word of the kind as written in names ("Road", "PillarLeft", "Car", ...).
    static std::string_view KindName(Kind kind);
    // The object tag that a template of this kind carries; empty for kinds without one.
    static std::string_view Tag(Kind kind);
    // True for an obstacle name whose tag is "Zombie" or "Snowman": a car whose first obstacle is one races
    // the collect rules.
    static bool IsCollectObstacle(std::string_view name);
};

}  // namespace vx
