#pragma once
#include <string_view>

// The object tags of a race, in one place: a misspelt tag on a trigger would be a deadly contact, so every tag is
// written once here and named everywhere else.
namespace vx::tags {

// What the car reacts to; any other tag on a trigger it meets is deadly.
inline constexpr std::string_view kWallTap = "Wall Tap";
inline constexpr std::string_view kObstacle = "Obstacle";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kShield = "Shield";
inline constexpr std::string_view kHiding = "Hiding";
inline constexpr std::string_view kTurn360 = "Turn360";
inline constexpr std::string_view kZombie = "Zombie";
inline constexpr std::string_view kSnowman = "Snowman";
inline constexpr std::string_view kBall = "Ball";
// What the spawner marks segments with: the wall-tap segments by their wall's side, and the turned-about ones.
inline constexpr std::string_view kWallTapLeft = "Wall Tap Left";
inline constexpr std::string_view kWallTapRight = "Wall Tap Right";
inline constexpr std::string_view kRevert = "Revert";
// The track container and the two touch areas.
inline constexpr std::string_view kMainRoad = "MainRoad";
inline constexpr std::string_view kLeftButton = "LeftButton";
inline constexpr std::string_view kRightButton = "RightButton";

}  // namespace vx::tags
