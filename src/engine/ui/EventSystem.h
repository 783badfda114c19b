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
    // Screen pixels a pressed pointer must travel before a drag begins.
    static inline float dragThreshold = 10;

    static void PointerDown(int pointerId, glm::vec2 screen, float pressure = 1, float maxPressure = 1);
    static void PointerMove(int pointerId, glm::vec2 screen, float pressure = 1, float maxPressure = 1);
    static void PointerUp(int pointerId, glm::vec2 screen);
    static void CancelAll();

    // The topmost raycast target at a screen point, or null.
    static GameObject* Raycast(glm::vec2 screen);
    // Scripted input: press, release or tap at the centre of the active object with this name, as a finger would
    // (whatever is topmost there takes the press). Returns false when no such object is on screen or the press
    // landed on something else covering it. A Down on a pointer that is already held moves to the next free
    // scripted pointer (90..99), so several holds can overlap; Up releases the pointer that pressed that object.
    static bool Down(std::string_view objectName, int pointerId = 90);
    static bool Up(std::string_view objectName, int pointerId = 90);
    static bool Tap(std::string_view objectName);
    static bool Down(GameObject& go, int pointerId = 90);
    static bool Up(GameObject& go, int pointerId = 90);
    static bool Tap(GameObject& go);
    // Scripted drag: presses at the centre of the named object as Down does, moves the pointer `canvasDx` units of
    // the object's canvas sideways in `steps` even moves, and releases there. Returns false when no such object is
    // on screen or the press landed on something covering it (the drag is still made, as a finger would).
    static bool Drag(std::string_view objectName, float canvasDx, int steps = 8);
    static bool Drag(GameObject& go, float canvasDx, int steps = 8);
    // Whether a pointer is held (pressed and not yet released).
    static bool IsPointerDown(int pointerId);
};

}  // namespace vx
