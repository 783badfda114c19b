#include "scenes/AdOverlayBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "platform/AdOverlay.h"
#include "platform/LocalAdService.h"
#include "scenes/UiBuilder.h"
#include "services/Localize.h"

namespace vx {

namespace {

constexpr glm::vec4 kCover{0.02f, 0.02f, 0.05f, 0.97f};
constexpr glm::vec4 kCard{0.11f, 0.13f, 0.22f, 1};
constexpr glm::vec4 kTrack{0.2f, 0.23f, 0.34f, 1};
constexpr glm::vec4 kFill{1.0f, 0.79f, 0.16f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.9f, 1};
constexpr glm::vec4 kClose{0.35f, 0.38f, 0.5f, 1};

using U = UiBuilder;

// The overlay's labels are drawn plain, without the race screens' outline.
Text& Label(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, LocaleKey key,
            int fontSize, glm::vec4 color, bool bold) {
    return U::Label(name, parent, anchor, pos, size, key, fontSize, color, bold, TextAnchor::MiddleCenter,
                    U::kNoOutline);
}

}  // namespace

GameObject& AdOverlayBuilder::Build(Transform* parent) {
    auto& root = GameObject::Create("AdOverlay", parent);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    auto& overlay = root.AddComponent<AdOverlay>();

    // The cover takes every tap, so nothing underneath reacts while an ad plays.
    auto& panel = U::Stretched("AdPanel", &root.transform());
    U::Fill(panel, kCover, 0, true);
    overlay.panel = &panel;
    Transform* p = &panel.transform();

    auto& card = U::Panel("AdCard", p, {0.5f, 0.5f}, {0, 80}, {900, 900}, kCard, 48);
    Transform* c = &card.transform();

    overlay.titleText = &Label("AdTitleText", c, {0.5f, 1}, {0, -110}, {820, 110}, "advertisement", 64, kWhite, true);
    overlay.countdownText = &U::Value("AdCountdownText", c, {0.5f, 0.5f}, {0, 40}, {400, 260}, "", 200, kFill, true,
                                      TextAnchor::MiddleCenter, U::kNoOutline);
    overlay.rewardText = &Label("AdRewardText", c, {0.5f, 0}, {0, 230}, {820, 100}, "watchToEnd", 40, kMuted, false);

    auto& track = U::Panel("AdProgressTrack", c, {0.5f, 0}, {0, 120}, {760, 28}, kTrack, 14);
    auto& fill = U::Stretched("AdProgress", &track.transform());
    auto& fillImage = U::Fill(fill, kFill, 14);
    fillImage.type = Image::Type::Filled;
    fillImage.fillMethod = Image::FillMethod::Horizontal;
    fillImage.fillAmount = 0;
    overlay.progressFill = &fillImage;

    auto& close = U::Create("AdCloseButton", p, {0.5f, 0}, {0, 300}, {560, 130});
    U::Fill(close, kClose, 40, true);
    overlay.closeText =
        &Label("AdCloseText", &close.transform(), {0.5f, 0.5f}, {0, 0}, {520, 120}, "close", 48, kWhite, true);
    AdOverlay* self = &overlay;
    Localize* title = U::LocalizeOf(overlay.titleText);
    Localize* closeLabel = U::LocalizeOf(overlay.closeText);
    overlay.labelFor = [title, closeLabel](bool rewarded) {
        title->Show(rewarded ? LocaleKey("rewardedVideo") : LocaleKey("advertisement"));
        closeLabel->Show(rewarded ? LocaleKey("skipNoReward") : LocaleKey("close"));
    };
    overlay.closeButton = &U::OnClick(close, [self] { self->Close(); });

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
