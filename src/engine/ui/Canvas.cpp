#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace vx {

namespace {
// Active canvases, kept in draw order. Registration happens when a canvas's object becomes active, so nothing
// walks the scene to find them.
// Never freed: canvases of scenes torn down at exit still unregister themselves.
std::vector<Canvas*>& Registry() {
    static auto* list = [] {
        auto* v = new std::vector<Canvas*>;
        v->reserve(32);
        return v;
    }();
    return *list;
}

void Unregister(Canvas* c) { std::erase(Registry(), c); }

// Insertion sort: stable, allocation-free, and the list is almost always sorted already.
void SortByOrder(std::vector<Canvas*>& v) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        Canvas* c = v[i];
        std::size_t j = i;
        while (j > 0 && v[j - 1]->sortingOrder > c->sortingOrder) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = c;
    }
}
}  // namespace

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(std::max(1, Screen::width));
    const float h = static_cast<float>(std::max(1, Screen::height));
    const float rw = std::max(1.0f, referenceResolution.x);
    const float rh = std::max(1.0f, referenceResolution.y);
    // Blend the width and height ratios in log space, so that a window twice as wide and half as tall with a
    // match of 0.5 keeps the reference scale.
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logScale = (1 - t) * std::log2(w / rw) + t * std::log2(h / rh);
    return std::exp2(logScale);
}

glm::vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(std::max(1, Screen::width)) / s, static_cast<float>(std::max(1, Screen::height)) / s};
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPixels) const { return screenPixels / scaleFactor(); }
glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

void Canvas::OnActiveChanged(bool active) {
    auto& list = Registry();
    if (!active) {
        Unregister(this);
        return;
    }
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDetach() { Unregister(this); }

Canvas::~Canvas() { Unregister(this); }

const std::vector<Canvas*>& Canvas::All() {
    auto& list = Registry();
    SortByOrder(list);
    return list;
}

}  // namespace vx
