#pragma once
#include "engine/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace vx {

class Button;

// The press animation of a menu button: on a click (after the button's own handlers) the button shrinks smoothly to
// 1 - shrinkage of its size and springs back over tweenTime seconds of real time, in 0.02-second steps. The
// button's input is switched off for good by the press, so a second tap does nothing; it is switched on again only
// when this component is switched off (its object hidden, or the component disabled).
class PressTween : public Behaviour, public IPointerClickHandler {
public:
    float tweenTime = 0.3f;
    float shrinkage = 0.2f;
    Button* thisButton = nullptr;
    float _currentAnimationTime = 0.3f;
    // Whether the button's input was on when it was clicked (named apart from the component's own enabled()).
    bool buttonWasEnabled = false;

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    Routine Tween();

    // The scale the animation gives at `t` seconds into it.
    float ScaleAt(float t) const;
};

}  // namespace vx
