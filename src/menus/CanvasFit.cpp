/*
 * Compares the window with the reference size on each axis and makes the canvas match the axis
 * with the smaller ratio.
 */
#include "menus/CanvasFit.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace vx {

void CanvasFit::Fit() {
    if (!canvas) return;
    const float w = static_cast<float>(std::max(1, Screen::width)) / std::max(1.f, canvas->referenceResolution.x);
    const float h = static_cast<float>(std::max(1, Screen::height)) / std::max(1.f, canvas->referenceResolution.y);
    // A 540 x 1200 window on a 1080 x 1920 reference gives 0.5 against 0.625, so width is matched.
    canvas->matchWidthOrHeight = w < h ? 0.f : 1.f;
}

}  // namespace vx
