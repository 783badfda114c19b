#pragma once
namespace vx {

class GameObject;

// One road segment of the ring: the segment and the four children the spawner shows and tags.
struct Roads {
    GameObject* road = nullptr;
    GameObject* leftArrow = nullptr;    // "Arrows Left"
    GameObject* rightArrow = nullptr;   // "Arrows Right"
    GameObject* leftBorder = nullptr;   // "LeftBorder"
    GameObject* rightBorder = nullptr;  // "RightBorder"

    Roads() = default;
    // Finds the four children among the direct children of `road`; a missing one is logged and stays null.
    explicit Roads(GameObject& road);
};

}  // namespace vx
