#pragma once
#include <glm/glm.hpp>
#include <string_view>

namespace vx {

class GameObject;

// Routes pointers (mouse, touch, scripted taps) to UI elements: the topmost raycast target under the pointer, in
// canvas order and then sibling order, receives down, up, click and drag; a click needs down and up on the same
// element. Inactive objects and disabled graphics take nothing.
class EventSystem {
public:
    static inline bool enabled = true;

    static void PointerDown(int pointerId, glm::vec2 screen, float pressure = 1, float maxPressure = 1);
    static void PointerMove(int pointerId, glm::vec2 screen, float pressure = 1, float maxPressure = 1);
    static void PointerUp(int pointerId, glm::vec2 screen);
    static void CancelAll();

    // The topmost raycast target at a screen point, or null.
    static GameObject* Raycast(glm::vec2 screen);
    // Scripted input: press, release or tap at the centre of the active object with this name. Returns false when
    // no such object is on screen.
    static bool Down(std::string_view objectName, int pointerId = 90);
    static bool Up(std::string_view objectName, int pointerId = 90);
    static bool Tap(std::string_view objectName);
    static bool Down(GameObject& go, int pointerId = 90);
    static bool Up(GameObject& go, int pointerId = 90);
    static bool Tap(GameObject& go);
};

}  // namespace vx
