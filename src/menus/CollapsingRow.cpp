#include "menus/CollapsingRow.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace vx {

namespace {
Text* FittedText(GameObject& child, const std::vector<const GameObject*>& keep) {
    if (std::find(keep.begin(), keep.end(), &child) != keep.end()) return nullptr;
    auto* text = child.GetComponent<Text>();
    return text && !text->wrap ? text : nullptr;
}

// A child takes room in the row when it is shown and, for a text, says something.
bool TakesRoom(GameObject& child) {
    if (!child.activeSelf()) return false;
    auto* text = child.GetComponent<Text>();
    return !text || !text->text().empty();
}
}  // namespace

void CollapsingRow::LateUpdate() {
    // Which children are shown, as bits, and what their texts say: laid out again only when that changes.
    unsigned mask = 0;
    uint64_t revisions = 0;
    const Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount() && i < 32; ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        if (TakesRoom(child)) mask |= 1u << i;
        if (fitTexts)
            if (Text* text = FittedText(child, keepWidth)) revisions += text->revision();
    }
    if (mask != shownMask || revisions != textRevisions) Arrange();
}

void CollapsingRow::Arrange() {
    const Transform& t = transform();
    float total = 0, fitted = 0;
    int shown = 0;
    shownMask = 0;
    textRevisions = 0;
    for (std::size_t i = 0; i < t.childCount() && i < 32; ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        auto* rt = child.GetComponent<RectTransform>();
        Text* text = fitTexts ? FittedText(child, keepWidth) : nullptr;
        if (text) {
            textRevisions += text->revision();
            // The text's own width, in canvas units (drawn once at the reference scale to measure it).
            const Texture* pixels = text->Rasterize(1, rt ? rt->sizeDelta.x : 0);
            if (rt) rt->sizeDelta.x = pixels ? static_cast<float>(pixels->width - 2 * text->outlinePixels()) : 0;
        }
        if (!TakesRoom(child) || !rt) continue;
        shownMask |= 1u << i;
        total += rt->sizeDelta.x;
        if (text) fitted += rt->sizeDelta.x;
        ++shown;
    }
    if (shown > 1) total += spacing * static_cast<float>(shown - 1);
    // Texts too long for the row share what is left beside the rest, and shrink into it (best fit).
    const auto* own = GetComponent<RectTransform>();
    if (fitTexts && own && total > own->sizeDelta.x && fitted > 0) {
        const float room = std::max(0.f, own->sizeDelta.x - (total - fitted));
        for (std::size_t i = 0; i < t.childCount() && i < 32; ++i) {
            GameObject& child = t.GetChild(i).gameObject();
            auto* rt = child.GetComponent<RectTransform>();
            if (TakesRoom(child) && rt && FittedText(child, keepWidth)) rt->sizeDelta.x *= room / fitted;
        }
        total = own->sizeDelta.x;
    }
    float x = -total / 2;
    for (std::size_t i = 0; i < t.childCount() && i < 32; ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        auto* rt = child.GetComponent<RectTransform>();
        if (!TakesRoom(child) || !rt) continue;
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition.x = x + rt->sizeDelta.x / 2;
        x += rt->sizeDelta.x + spacing;
    }
}

}  // namespace vx
