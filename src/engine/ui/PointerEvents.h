#pragma once
#include <glm/glm.hpp>

namespace vx {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0};  // screen pixels, bottom left origin
    glm::vec2 pressPosition{0};
    glm::vec2 delta{0};
    float pressure = 1;  // 0..maximumPressure; 1 for a mouse
    float maximumPressure = 1;
    GameObject* pointerPress = nullptr;  // the object that took the press
    bool used = false;
};

// Components that want pointer input implement these; the event system calls the topmost raycast target under the
// pointer, or the nearest parent that handles the event.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
};
// Pressure changes while a press is held (pressure-sensitive touch screens).
class IPointerPressureHandler {
public:
    virtual ~IPointerPressureHandler() = default;
    virtual void OnPointerPressure(PointerEventData& e) = 0;
};

}  // namespace vx
