/*
 * Lays out the active children side by side around the parent's middle. LateUpdate compares a bit
 * mask of them with the one Arrange stored last. One bit per child limits both to the first 32.
 */
#include "menus/CollapsingRow.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace vx {

void CollapsingRow::LateUpdate() {
    // Which children are shown, as bits: laid out again only when that changes.
    unsigned mask = 0;
    const Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount() && i < 32; ++i)
        if (t.GetChild(i).gameObject().activeSelf()) mask |= 1u << i;
    if (mask != shownMask) Arrange();
}

void CollapsingRow::Arrange() {
    const Transform& t = transform();
    float total = 0;
    int shown = 0;
    shownMask = 0;
    for (std::size_t i = 0; i < t.childCount() && i < 32; ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        auto* rt = child.GetComponent<RectTransform>();
        if (!child.activeSelf() || !rt) continue;
        shownMask |= 1u << i;
        total += rt->sizeDelta.x;
        ++shown;
    }
    if (shown > 1) total += spacing * static_cast<float>(shown - 1);
    // The row starts half its width left of the centre. Widths 100 and 60 with spacing 20 total
    // 180, so x starts at -90 and the centres land at -40 and 60.
    float x = -total / 2;
    for (std::size_t i = 0; i < t.childCount() && i < 32; ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        auto* rt = child.GetComponent<RectTransform>();
        if (!child.activeSelf() || !rt) continue;
        // Centred anchors and pivot make x the distance between the two middles; y is left alone.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition.x = x + rt->sizeDelta.x / 2;
        x += rt->sizeDelta.x + spacing;
    }
}

}  // namespace vx
