#include "engine/ui/Button.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace vx {

void Button::OnPointerDown(PointerEventData&) {
    if (interactable) isPressed = true;
}

void Button::OnPointerUp(PointerEventData&) { isPressed = false; }

void Button::OnPointerClick(PointerEventData&) {
    // Checked again here: a handler earlier in the same event may have switched the button off.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::LateUpdate() {
    if (!interactable) isPressed = false;
    if (Graphic* g = GetComponent<Graphic>())
        g->tint = !interactable ? disabledTint : isPressed ? pressedTint : glm::vec4(1);
}

void Button::OnDisable() { isPressed = false; }

}  // namespace vx
