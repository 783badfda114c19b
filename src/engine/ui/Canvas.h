#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/Component.h"

namespace vx {

// The root of a UI tree: scales its 1080 x 1920 reference canvas to the screen (matching width or height by
// `matchWidthOrHeight`, 0 width .. 1 height) and draws its elements over the 3D view in sibling order.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases draw in increasing order; input goes to the highest first
    bool enabled = true;

    // Screen pixels per canvas unit, and the canvas size in canvas units, for the current screen.
    float scaleFactor() const;
    glm::vec2 size() const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~Canvas() override;

    // The active canvases in draw order (increasing sortingOrder, ties in the order they became active).
    static const std::vector<Canvas*>& All();
};

}  // namespace vx
