#include "scenes/AdOverlayBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdOverlay.h"
#include "platform/LocalAdService.h"

namespace vx {

namespace {

constexpr glm::vec4 kCover{0.02f, 0.02f, 0.05f, 0.97f};
constexpr glm::vec4 kCard{0.11f, 0.13f, 0.22f, 1};
constexpr glm::vec4 kTrack{0.2f, 0.23f, 0.34f, 1};
constexpr glm::vec4 kFill{1.0f, 0.79f, 0.16f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.9f, 1};
constexpr glm::vec4 kClose{0.35f, 0.38f, 0.5f, 1};

RectTransform& Place(GameObject& go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

Image& Box(GameObject& go, glm::vec4 color, float radius, bool takesTaps) {
    auto& img = go.AddComponent<Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = takesTaps;
    return img;
}

Text& Label(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize,
            glm::vec4 color, bool bold) {
    auto& go = GameObject::Create(name, parent);
    Place(go, anchor, pos, size);
    auto& t = go.AddComponent<Text>();
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

}  // namespace

GameObject& AdOverlayBuilder::Build(Transform* parent) {
    auto& root = GameObject::Create("AdOverlay", parent);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    auto& overlay = root.AddComponent<AdOverlay>();

    // The cover takes every tap, so nothing underneath reacts while an ad plays.
    auto& panel = GameObject::Create("AdPanel", &root.transform());
    panel.AddComponent<RectTransform>().StretchToParent();
    Box(panel, kCover, 0, true);
    overlay.panel = &panel;
    Transform* p = &panel.transform();

    auto& card = GameObject::Create("AdCard", p);
    Place(card, {0.5f, 0.5f}, {0, 80}, {900, 900});
    Box(card, kCard, 48, false);
    Transform* c = &card.transform();

    overlay.titleText = &Label("AdTitleText", c, {0.5f, 1}, {0, -110}, {820, 110}, 64, kWhite, true);
    overlay.titleText->SetText("Advertisement");
    overlay.countdownText = &Label("AdCountdownText", c, {0.5f, 0.5f}, {0, 40}, {400, 260}, 200, kFill, true);
    overlay.rewardText = &Label("AdRewardText", c, {0.5f, 0}, {0, 230}, {820, 100}, 40, kMuted, false);
    overlay.rewardText->SetText("Watch to the end to get your reward");

    auto& track = GameObject::Create("AdProgressTrack", c);
    Place(track, {0.5f, 0}, {0, 120}, {760, 28});
    Box(track, kTrack, 14, false);
    auto& fill = GameObject::Create("AdProgress", &track.transform());
    fill.AddComponent<RectTransform>().StretchToParent();
    auto& fillImage = Box(fill, kFill, 14, false);
    fillImage.type = Image::Type::Filled;
    fillImage.fillMethod = Image::FillMethod::Horizontal;
    fillImage.fillAmount = 0;
    overlay.progressFill = &fillImage;

    auto& close = GameObject::Create("AdCloseButton", p);
    Place(close, {0.5f, 0}, {0, 300}, {560, 130});
    Box(close, kClose, 40, true);
    overlay.closeText = &Label("AdCloseText", &close.transform(), {0.5f, 0.5f}, {0, 0}, {540, 120}, 48, kWhite, true);
    overlay.closeText->SetText("Close");
    auto& button = close.AddComponent<Button>();
    AdOverlay* self = &overlay;
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([self] { self->Close(); });
    overlay.closeButton = &button;

    panel.SetActive(false);
    return root;
}

Template AdOverlayBuilder::MakeTemplate() {
    return Template{"AdOverlay", [](Transform* parent) -> GameObject& { return Build(parent); }};
}

void AdOverlayBuilder::Install() {
    if (!LocalAdService::overlayTemplate) LocalAdService::overlayTemplate = MakeTemplate();
}

}  // namespace vx
