#include "engine/ui/ScrollStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace vx {

namespace {
// Below this speed (canvas units per second) a glide has ended.
constexpr float kRestSpeed = 1;
// How quickly a settle reaches its item: the remaining distance shrinks by this rate per second.
constexpr float kSettleRate = 10;
}  // namespace

int ScrollStrip::centeredIndex() const {
    if (!content || itemCount <= 0 || itemSpacing <= 0) return 0;
    const int i = static_cast<int>(std::lround(-content->anchoredPosition.x / itemSpacing));
    return std::clamp(i, 0, itemCount - 1);
}

void ScrollStrip::ScrollTo(int index, bool instant) {
    if (!content || itemCount <= 0) return;
    index = std::clamp(index, 0, itemCount - 1);
    speed = 0;
    if (instant) {
        content->anchoredPosition.x = -index * itemSpacing;
        target = -1;
    } else {
        target = index;
    }
}

// Pointer travel in screen pixels becomes canvas units of the strip's own scale.
static float CanvasDelta(const ScrollStrip& s, float screenDx) {
    const UiPlacement p = UiLayout::Of(s.gameObject());
    return p.scale.x != 0 ? screenDx / p.scale.x : 0;
}

void ScrollStrip::OnBeginDrag(PointerEventData&) {
    dragging = true;
    speed = 0;
    target = -1;
    if (content) lastX = content->anchoredPosition.x;
}

void ScrollStrip::OnDrag(PointerEventData& e) {
    if (!content || !dragging) return;
    const float dx = CanvasDelta(*this, e.delta.x);
    const float minX = -std::max(0, itemCount - 1) * itemSpacing;
    content->anchoredPosition.x = std::clamp(content->anchoredPosition.x + dx, minX, 0.0f);
}

void ScrollStrip::OnEndDrag(PointerEventData&) {
    dragging = false;
    // A release without a fling settles at once; a fling glides first and settles where it stops.
    if (std::abs(speed) < kRestSpeed) {
        speed = 0;
        if (snap && itemCount > 0) target = centeredIndex();
    }
}

void ScrollStrip::LateUpdate() {
    if (!content) return;
    // The strip works on real time: it moves on screens that freeze the game.
    const float dt = Time::unscaledDeltaTime;
    if (dragging) {
        // The release speed follows the content over the last few frames, so a finger that stops before letting
        // go does not fling.
        if (dt > 0) speed += ((content->anchoredPosition.x - lastX) / dt - speed) * std::min(1.0f, dt * 10);
        lastX = content->anchoredPosition.x;
        return;
    }
    float& x = content->anchoredPosition.x;
    const float minX = -std::max(0, itemCount - 1) * itemSpacing;
    if (target < 0 && speed != 0) {
        x += speed * dt;
        speed *= std::pow(std::clamp(deceleration, 0.0f, 1.0f), dt);
        if (x <= minX || x >= 0) {
            x = std::clamp(x, minX, 0.0f);
            speed = 0;
        }
        if (std::abs(speed) < kRestSpeed) {
            speed = 0;
            if (snap && itemCount > 0) target = centeredIndex();
        }
    }
    if (target >= 0) {
        const float goal = -target * itemSpacing;
        x += (goal - x) * std::min(1.0f, dt * kSettleRate);
        if (std::abs(goal - x) < 0.5f) {
            x = goal;
            target = -1;
        }
    }
}

}  // namespace vx
