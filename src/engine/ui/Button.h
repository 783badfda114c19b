#pragma once
#include <cstdint>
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
    void RemoveAllListeners() {
        // A handler may rewire its own button while it runs: keep the running handlers alive until Invoke ends.
        if (depth > 0 && !listeners.empty()) retired.push_back(std::move(listeners));
        listeners.clear();
        ++generation;
    }
    std::size_t listenerCount() const { return listeners.size(); }
    void Invoke() {
        ++depth;
        const uint64_t gen = generation;
        for (std::size_t i = 0; i < listeners.size() && generation == gen; ++i) listeners[i]();
        if (--depth == 0) retired.clear();
    }

private:
    std::vector<std::function<void()>> listeners;
    std::vector<std::vector<std::function<void()>>> retired;
    uint64_t generation = 0;
    int depth = 0;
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
