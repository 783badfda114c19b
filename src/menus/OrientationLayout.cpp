#include "menus/OrientationLayout.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menus/CanvasFit.h"

namespace vx {

void OrientationLayout::Apply(bool force) {
    if (!canvas) return;
    const float aspect =
        static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(std::max(1, Screen::height));
    const bool nowWide = aspect >= wideAspect;
    if (!force && applied && nowWide == isWide) return;
    applied = true;
    isWide = nowWide;
    // A screen without side-by-side placements is laid out on the tall reference only: put on the wide one, its
    // groups (placed from the middle of a 1920-high canvas) would fall off a canvas that is 1100 high.
    canvas->referenceResolution = isWide && !entries.empty() ? wideReference : tallReference;
    if (auto* fit = canvas->GetComponent<CanvasFit>()) fit->Fit();
    for (const Entry& e : entries) {
        if (!e.rect) continue;
        const Placement& p = isWide ? e.wide : e.tall;
        e.rect->anchorMin = e.rect->anchorMax = p.anchor;
        e.rect->anchoredPosition = p.position;
        e.rect->pivot = p.pivot;
    }
}

}  // namespace vx
