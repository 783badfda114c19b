/*
 * Builds the hidden dialog that offers a car on trial and wires it to the component that runs it.
 * The component goes on the run controller's own object, and the two keep pointers to each other.
 * Each widget the component needs later is stored in it as it is made, so this code holds no state
 * of its own.
 */
#include "scenes/GiftCarPanelBuilder.h"

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "scenes/CarPreviewBuilder.h"
#include "scenes/FinishPanelBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/GameData.h"
#include "services/Localize.h"

namespace vx {

using B = FinishPanelBuilder;
using U = UiBuilder;
using namespace theme;

TemporaryGiftCar& GiftCarPanelBuilder::Build(GameManager& gm) {
    auto& gc = gm.gameObject().AddComponent<TemporaryGiftCar>();
    gc.gm = &gm;
    gm.tempGiftCar = &gc;
    // Linked both ways, but only if the finish panel component is already on this object;
    // otherwise neither pointer is set here.
    if (auto* fp = gm.gameObject().GetComponent<FinishPanel>()) {
        gc.finish = fp;
        fp->giftCar = &gc;
    }
    // HudBuilder::Build sets uiCanvas, so it has to run first; without a canvas the dialog is
    // given a null parent.
    Transform* root = gm.uiCanvas ? &gm.uiCanvas->gameObject().transform() : nullptr;

    Transform* cardT = nullptr;
    constexpr glm::vec2 kCardSize{940, 1240}, kCardOffset{0, 40};
    auto& panel = U::Dialog("tempGiftCarPanel", root, kCardSize, &cardT, kCardOffset);
    gc.tempGiftCarPanel = &panel;
    GameObject& card = cardT->gameObject();
    gc.tempGiftCarCard = &card;
    // Taken from the same constants as the dialog, so they follow a resize: 1240 / 2 = 620, with a
    // lift of 40.
    gc.cardHalfHeight = kCardSize.y / 2;
    gc.cardLift = kCardOffset.y;
    auto& badge = U::Panel("Badge", &card.transform(), U::kTop, {0, -120}, {620, 120}, kPurple, 60);
    gc.tempGiftCarTitle = &U::Label("tempGiftCarTitle", &badge.transform(), U::kCenter, {0, 2}, {580, 110},
                                    TemporaryGiftCar::kOfferTitle, 64, kWhite);
    gc.localizeTitle = U::LocalizeOf(gc.tempGiftCarTitle);

    // The car on a spotlight.
    U::Panel("Spot", &card.transform(), U::kCenter, {0, 150}, {820, 470}, kCardAlt, 235);
    auto& picture = U::Create("tempGiftCarImage", &card.transform(), U::kCenter, {0, 160}, {780, 450});
    auto& image = U::Fill(picture, kWhite);
    gc.tempGiftCarImage = &image;

    gc.tempGiftCarText =
        &U::Value("tempGiftCarText", &card.transform(), U::kCenter, {0, -110}, {860, 130}, "", 96, kGold);
    gc.tempGiftCarHint = &U::Label("tempGiftCarHint", &card.transform(), U::kCenter, {0, -200}, {860, 70},
                                   TemporaryGiftCar::kOfferHint, 40, kMuted, false);
    gc.localizeHint = U::LocalizeOf(gc.tempGiftCarHint);
    // Shown again with the number of trial runs, which the label's key alone does not carry.
    gc.localizeHint->Show(TemporaryGiftCar::kOfferHint, TemporaryGiftCar::kTrialRuns);

    // Neither key gets a click action here; the component receives pointers to both.
    auto& ok = U::Key("okGiftCarButton", &card.transform(), {0.5f, 0}, {0, 210}, {600, 150}, kGreen,
                      TemporaryGiftCar::kTryNowText, 66, {});
    gc.okGiftCarButton = &ok;
    gc.okGiftCarText = U::KeyText(ok);
    gc.localizeOkGiftCarText = U::LocalizeOf(gc.okGiftCarText);
    gc.laterButton = &U::Key("laterButton", &card.transform(), {0.5f, 0}, {0, 70}, {400, 100}, kGrey, "later", 48, {});
    gc.laterButton->gameObject().SetActive(false);

    // The lent car's own model, turning on its plate as in the garage, on a stage far below the road.
    auto& preview = GameObject::Create("TrialCarPreview");
    // The colour callback captures nothing, so it can safely outlive this call, and it reads the
    // groups each time it runs.
    gc.showCar = CarPreviewBuilder::SingleCar(preview, image, gm.carsSO, {0, -900, 0}, [](int car) {
        return CarPreviewBuilder::RarityColor(car, GameData::LoadDefault().groups);
    });

    panel.SetActive(false);
    return gc;
}

}  // namespace vx
