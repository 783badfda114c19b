#pragma once
#include <string_view>

namespace vx {

class GameObject;
class Transform;

// City's track templates, registered with the TemplateLibrary under the names the game data uses:
//   "City/Road0"        a 230-unit road segment (pivot 40 units from its near end) with "Arrows Left",
//                       "Arrows Right", "LeftBorder", "RightBorder", sidewalks, lamps, trees and lit buildings
//   "City/Obstacle0"    a striped road barrier tagged "Obstacle"
//   "City/PillarLeft", "City/PillarRight"   a gymkhana pillar with its ball (tagged "Ball", child of the pillar)
//   "City/Turn360"      the 360 ring tagged "Turn360"
//   "City/Shield", "City/Hiding"            the power-ups tagged "Shield" and "Hiding"
//   "City/Coin"         the coin tagged "Coin"
//   "City/SecretCar"    the oncoming secret car (deadly)
// Segment frame: x across (+x the player's left), y along the road (ahead), z up.
class CityTrackBuilder {
public:
    static void RegisterTemplates();
    // Registers the templates once per process (cheap to call again).
    static void EnsureRegistered();

    // Lengths of the segment: it covers [-kBehind, kAhead) around its pivot, which the ring places 230 apart.
    static constexpr float kBehind = 40;
    static constexpr float kAhead = 190;
    // Road half-width between the inner faces of the borders.
    static constexpr float kHalfWidth = 13;
};

}  // namespace vx
