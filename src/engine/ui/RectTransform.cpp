#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/ui/UiLayout.h"

namespace vx {

void RectTransform::SetInsets(float left, float right, float top, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(top + bottom)};
    // The pivot's offset from the same point of the parent's rectangle.
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

Rect RectTransform::canvasRect() const { return UiLayout::Of(gameObject()).rect; }

Rect RectTransform::screenRect() const { return UiLayout::Of(gameObject()).ScreenRect(); }

}  // namespace vx
