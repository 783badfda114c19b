#include "scenes/UiBuilder.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "services/FontChooser.h"
#include "services/Localize.h"

namespace vx {

RectTransform& UiBuilder::Place(GameObject& go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) rt = &go.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return *rt;
}

GameObject& UiBuilder::Create(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                              glm::vec2 pivot) {
    auto& go = GameObject::Create(std::move(name), parent);
    Place(go, anchor, pos, size, pivot);
    return go;
}

GameObject& UiBuilder::Stretched(std::string name, Transform* parent) {
    auto& go = GameObject::Create(std::move(name), parent);
    go.AddComponent<RectTransform>().StretchToParent();
    return go;
}

Image& UiBuilder::Fill(GameObject& go, glm::vec4 color, float radius, bool raycast) {
    auto& img = go.AddComponent<Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = raycast;
    return img;
}

GameObject& UiBuilder::Panel(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             glm::vec4 color, float radius, glm::vec2 pivot) {
    auto& go = Create(std::move(name), parent, anchor, pos, size, pivot);
    Fill(go, color, radius);
    return go;
}

Text& UiBuilder::Value(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       std::string_view text, int fontSize, glm::vec4 color, bool bold, TextAnchor align,
                       glm::vec4 outline) {
    auto& go = Create(std::move(name), parent, anchor, pos, size);
    auto& t = go.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    t.raycastTarget = false;
    t.outlineColor = outline;
    return t;
}

Text& UiBuilder::Label(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       LocaleKey key, int fontSize, glm::vec4 color, bool bold, TextAnchor align, glm::vec4 outline) {
    Text& t = Value(std::move(name), parent, anchor, pos, size, "", fontSize, color, bold, align, outline);
    Localized(t, key);
    return t;
}

Localize& UiBuilder::Localized(Text& text, LocaleKey key, std::optional<int> number) {
    GameObject& go = text.gameObject();
    text.bestFit = true;
    text.minFontSize = std::max(1, static_cast<int>(text.fontSize * kMinFitShare));
    auto* loc = go.GetComponent<Localize>();
    if (!loc) loc = &go.AddComponent<Localize>();
    loc->text = &text;
    loc->localizationKey = key;
    loc->number = number;
    auto* chooser = go.GetComponent<FontChooser>();
    if (!chooser) chooser = &go.AddComponent<FontChooser>();
    chooser->text = &text;
    // The font of the language now, so that the text is drawn once, in it (outside a build the components woke
    // before their text and key were set).
    LocalizeBase::EnsureLanguage();
    chooser->SelectFont();
    loc->UpdateLocale();
    return *loc;
}

Localize* UiBuilder::LocalizeOf(const Text* text) {
    return text ? text->gameObject().GetComponent<Localize>() : nullptr;
}

Button& UiBuilder::OnClick(GameObject& go, std::function<void()> onClick) {
    auto& b = go.AddComponent<Button>();
    b.onClick.RemoveAllListeners();
    if (onClick) b.onClick.AddListener(std::move(onClick));
    return b;
}

GameObject& UiBuilder::Coin(std::string name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, float size) {
    constexpr glm::vec4 kGold{1.0f, 0.79f, 0.16f, 1};
    constexpr glm::vec4 kGoldDark{0.85f, 0.55f, 0.05f, 1};
    auto& coin = Panel(std::move(name), parent, anchor, pos, {size, size}, kGoldDark, size / 2);
    Panel("Face", &coin.transform(), kCenter, {0, 2}, {size * 0.8f, size * 0.8f}, kGold, size * 0.4f);
    Panel("Shine", &coin.transform(), kCenter, {-size * 0.14f, size * 0.16f}, {size * 0.22f, size * 0.22f},
          {1, 0.96f, 0.7f, 1}, size * 0.11f);
    return coin;
}

}  // namespace vx
