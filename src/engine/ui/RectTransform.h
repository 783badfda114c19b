#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace vx {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // canvas units, origin at the bottom left
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
};

// Placement of a UI element inside its parent's rectangle, in canvas units (the 1080 x 1920 reference canvas).
// Anchors are fractions of the parent rectangle; with equal anchors the element has `sizeDelta` as its size and
// sits at `anchoredPosition` from the anchor point; with spread anchors `sizeDelta` is added to the anchored span.
// The object's Transform local scale scales the element about its pivot (used by animations).
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100};

    // Stretches over the parent with insets from each edge.
    void SetInsets(float left, float right, float top, float bottom);
    void StretchToParent() { SetInsets(0, 0, 0, 0); }
    // The element's rectangle in canvas units, after parents' placement (ignores scale).
    Rect canvasRect() const;
    // The same in screen pixels (origin bottom left), with scale applied.
    Rect screenRect() const;
    glm::vec2 size() const { return {canvasRect().width, canvasRect().height}; }
};

}  // namespace vx
