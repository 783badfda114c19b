#pragma once

namespace vx {

class GameObject;
class Transform;

// What stays on the road after a crash: the car's own body, wheels and details, copied once when the run's scene
// starts (hidden, so the crash itself makes nothing) and shown where the car crashed, knocked askew. The car object
// itself is hidden at the crash, which stops its routines and drops its run event callbacks.
class CarWreck {
public:
    // Copies every shown mesh of the car (not the shield bubble or the effects) into a hidden wreck at the scene's
    // root, and returns it.
    static GameObject& Build(const GameObject& car, const GameObject* leaveOut);
    // Places the wreck at the car's pose, turned a little towards the side it hit (side > 0: the player's left),
    // and shows it.
    static void Show(GameObject& wreck, const Transform& car, float side);
};

}  // namespace vx
