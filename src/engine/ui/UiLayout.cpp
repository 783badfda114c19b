/*
 * Works out where a UI element sits on screen, how its parents scale it and what its masks leave
 * visible. Placement is built one level at a time: Root starts from the canvas, Child derives an
 * element from its parent, and Of chains them by recursion for a single object. No results are
 * kept here, so every query reads the current transforms again.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace vx {

Rect UiPlacement::ScreenRect(const Rect& r) const {
    // With scale -2 and offset 100, a span from 10 to 30 maps to 80 and 40; the minimum and
    // absolute difference give x 40, width 40.
    const glm::vec2 a = ToScreen({r.x, r.y});
    const glm::vec2 b = ToScreen({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

UiClip UiClip::Intersect(const Rect& r) const {
    UiClip c;
    c.clipped = true;
    if (!clipped) {
        c.rect = r;
        return c;
    }
    const float x0 = std::max(rect.x, r.x), y0 = std::max(rect.y, r.y);
    const float x1 = std::min(rect.x + rect.width, r.x + r.width), y1 = std::min(rect.y + rect.height, r.y + r.height);
    // Rectangles that do not overlap give a zero size with `clipped` still true, so everything is
    // hidden rather than nothing clipped.
    c.rect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return c;
}

UiNode UiLayout::Inspect(const GameObject& go) {
    UiNode n;
    for (const auto& c : go.allComponents()) {
        if (c->destroyed()) continue;
        Component* p = c.get();
        if (!n.rectTransform)
            if (auto* rt = dynamic_cast<const RectTransform*>(p)) {
                n.rectTransform = rt;
                continue;
            }
        if (auto* g = dynamic_cast<Graphic*>(p)) {
            // The array holds four graphics; further ones on the same object are ignored.
            if (n.graphicCount < 4) n.graphics[n.graphicCount++] = g;
            continue;
        }
        if (!n.canvas)
            if (auto* cv = dynamic_cast<const Canvas*>(p)) {
                n.canvas = cv;
                continue;
            }
        // A disabled mask is passed over, so a later enabled one on the same object can still be
        // found.
        if (!n.mask)
            if (auto* m = dynamic_cast<const RectMask*>(p); m && m->enabled) n.mask = m;
    }
    return n;
}

UiPlacement UiLayout::Root(const Canvas& canvas) {
    UiPlacement p;
    const glm::vec2 size = canvas.size();
    p.rect = {0, 0, size.x, size.y};
    p.canvasScale = canvas.scaleFactor();
    p.scale = glm::vec2(p.canvasScale);
    return p;
}

UiPlacement UiLayout::Child(const UiPlacement& parent, const RectTransform& rt) {
    const Rect& P = parent.rect;
    const glm::vec2 anchorMinPt{P.x + rt.anchorMin.x * P.width, P.y + rt.anchorMin.y * P.height};
    const glm::vec2 anchorMaxPt{P.x + rt.anchorMax.x * P.width, P.y + rt.anchorMax.y * P.height};
    // Anchors 0 and 1 in a 400-wide parent with a sizeDelta of -20 give 380. When the anchors
    // coincide, sizeDelta is the size itself.
    const glm::vec2 size = (anchorMaxPt - anchorMinPt) + rt.sizeDelta;
    // The anchored position is the pivot's offset from the point of the anchor box under the pivot.
    const glm::vec2 pivotPt = anchorMinPt + (anchorMaxPt - anchorMinPt) * rt.pivot + rt.anchoredPosition;
    UiPlacement p;
    p.rect = {pivotPt.x - rt.pivot.x * size.x, pivotPt.y - rt.pivot.y * size.y, size.x, size.y};
    p.canvasScale = parent.canvasScale;
    // Local scale works about the pivot: q -> pivot + (q - pivot) * s, then the parent's mapping.
    const glm::vec3 s3 = rt.transform().localScale();
    const glm::vec2 s{s3.x, s3.y};
    p.scale = parent.scale * s;
    // The offset keeps the pivot where the parent's mapping puts it. With parent scale 2, parent
    // offset 0, pivot 100 and local scale 0.5, the offset is 100 and the scale 1, so point 100
    // still lands on pixel 200.
    p.offset = parent.offset + parent.scale * (pivotPt * (glm::vec2(1) - s));
    return p;
}

UiPlacement UiLayout::Of(const GameObject& go) {
    const UiNode n = Inspect(go);
    if (n.canvas) return Root(*n.canvas);
    UiPlacement parent;
    if (const Transform* t = go.transform().parent()) {
        parent = Of(t->gameObject());
    } else {
        // Outside any canvas: the screen itself.
        parent.rect = {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    }
    // An object without a RectTransform passes its parent's placement on unchanged, as the drawing
    // walk does.
    return n.rectTransform ? Child(parent, *n.rectTransform) : parent;
}

const Canvas* UiLayout::CanvasOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

UiClip UiLayout::ClipOf(const GameObject& go) {
    UiClip clip;
    const Transform* p = go.transform().parent();
    if (!Inspect(go).canvas && p) clip = ClipOf(p->gameObject());
    if (Inspect(go).mask) clip = clip.Intersect(Of(go).ScreenRect());
    return clip;
}

bool UiLayout::IsNested(const Canvas& canvas) {
    const Transform* p = canvas.transform().parent();
    // The search starts at the parent because CanvasOf would otherwise find this canvas itself.
    return p && CanvasOf(p->gameObject());
}

}  // namespace vx
