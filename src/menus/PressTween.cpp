/*
 * Runs a button's press: the click starts a timed coroutine that blocks the button and scales it,
 * and disabling the component restores both.
 */
#include "menus/PressTween.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace vx {

void PressTween::Awake() { thisButton = GetComponent<Button>(); }

void PressTween::OnDisable() {
    if (thisButton) thisButton->SetEnabled(true);
    gameObject().transform().SetLocalScale({1, 1, 1});
}

void PressTween::OnPointerClick(PointerEventData&) {
    _currentAnimationTime = 0;
    buttonWasEnabled = thisButton && thisButton->enabled();
    if (buttonWasEnabled) StartCoroutine(Tween());
}

// A sine shifted to start at its lowest point: with tweenTime 0.3 and shrinkage 0.2 the scale is 1
// at t = 0, 0.8 at 0.15 and 1 again at 0.3.
float PressTween::ScaleAt(float t) const {
    constexpr float kPi = std::numbers::pi_v<float>;
    return 1 - shrinkage * (std::sin(2 * kPi * t / tweenTime + 3 * kPi / 2) + 1) / 2;
}

Routine PressTween::Tween() {
    thisButton->SetEnabled(false);
    while (_currentAnimationTime < tweenTime) {
        const float s = ScaleAt(_currentAnimationTime);
        gameObject().transform().SetLocalScale({s, s, 1});
        _currentAnimationTime += 0.02f;
        co_await WaitForRealSeconds{0.02f};
    }
    co_await WaitForRealSeconds{1};
}

}  // namespace vx
