/*
 * Builds the ad screen's widget tree and wires its parts into the AdOverlay component that runs
 * it. Build creates the tree, MakeTemplate wraps it for later creation, and Install offers that
 * template to the local ad service.
 */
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

using U = UiBuilder;
using namespace theme;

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

    auto& card = U::Panel("AdCard", p, U::kCenter, {0, 80}, {900, 900}, kCard, 48);
    Transform* c = &card.transform();

    overlay.titleText =
        &U::PlainLabel("AdTitleText", c, U::kTop, {0, -110}, {820, 110}, "advertisement", 64, kWhite, true);
    overlay.countdownText = &U::PlainValue("AdCountdownText", c, U::kCenter, {0, 40}, {400, 260}, "", 200, kGold, true);
    overlay.rewardText =
        &U::PlainLabel("AdRewardText", c, U::kBottom, {0, 230}, {820, 100}, "watchToEnd", 40, kMuted, false);

    auto& track = U::Panel("AdProgressTrack", c, U::kBottom, {0, 120}, {760, 28}, kTrack, 14);
    auto& fill = U::Stretched("AdProgress", &track.transform());
    auto& fillImage = U::Fill(fill, kGold, 14);
    fillImage.type = Image::Type::Filled;
    fillImage.fillMethod = Image::FillMethod::Horizontal;
    // The bar starts empty, and the overlay fills it through progressFill.
    fillImage.fillAmount = 0;
    overlay.progressFill = &fillImage;

    AdOverlay* self = &overlay;
    // The key gets no text of its own, because its label is built separately below and must change
    // with the kind of ad.
    auto& close = U::Key("AdCloseButton", p, U::kBottom, {0, 300}, {560, 130}, kGrey, "", 0, [self] { self->Close(); });
    overlay.closeText =
        &U::PlainLabel("AdCloseText", &close.transform(), U::kCenter, {0, 0}, {520, 120}, "close", 48, kWhite, true);
    Localize* title = U::LocalizeOf(overlay.titleText);
    Localize* closeLabel = U::LocalizeOf(overlay.closeText);
    // The function holds plain pointers to two labels of this same tree, so it must not be called
    // after the tree is destroyed. A rewarded ad's button reads "skipNoReward", another ad's
    // "close".
    overlay.labelFor = [title, closeLabel](bool rewarded) {
        title->Show(rewarded ? LocaleKey("rewardedVideo") : LocaleKey("advertisement"));
        closeLabel->Show(rewarded ? LocaleKey("skipNoReward") : LocaleKey("close"));
    };
    overlay.closeButton = &close;

    // Only the panel is switched off. The root with the overlay component stays active, so it can
    // show the panel again.
    panel.SetActive(false);
    return root;
}

Template AdOverlayBuilder::MakeTemplate() {
    return Template{"AdOverlay", [](Transform* parent) -> GameObject& { return Build(parent); }};
}

// A template that is already set, by whatever caller, is kept.
void AdOverlayBuilder::Install() {
    if (!LocalAdService::overlayTemplate) LocalAdService::overlayTemplate = MakeTemplate();
}

}  // namespace vx
