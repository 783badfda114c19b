#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace vx {

// Click handlers of a button. Code wiring first removes every handler, then adds its own.
class ButtonClickedEvent {
public:
    void AddListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t listenerCount() const { return listeners.size(); }
    void Invoke() {
        // Handlers may rewire the button while it is being clicked.
        auto copy = listeners;
        for (auto& f : copy) f();
    }

private:
    std::vector<std::function<void()>> listeners;
};

// A clickable element: a click (pointer down and up on it) runs the handlers while interactable. The pressed look
// darkens the target graphic.
class Button : public Behaviour, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
public:
    ButtonClickedEvent onClick;
    bool interactable = true;

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    bool pressed() const { return isPressed; }

    // Colour multipliers of the target graphic (the graphic on the same object).
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool isPressed = false;
};

}  // namespace vx
