/*
 * Swaps two colours in an endless coroutine that needs an Image to start.
 */
#include "run/ButtonFlick.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace vx {

void ButtonFlick::Start() {
    if (!buttonImage) buttonImage = GetComponent<Image>();
    if (!buttonImage) return;
    StartCoroutine(Flick());
}

Routine ButtonFlick::Flick() {
    for (;;) {
        // The swap comes before the first wait, so the second colour shows first.
        temp = buttonColors[0];
        buttonColors[0] = buttonColors[1];
        buttonColors[1] = temp;
        buttonImage->color = buttonColors[0];
        co_await WaitForRealSeconds{0.7f};
    }
}

}  // namespace vx
