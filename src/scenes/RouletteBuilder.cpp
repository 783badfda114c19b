/*
 * Builds the roulette scene: a controller loaded with the car catalogue and group counts, and the
 * canvas it drives. The wheel is a strip of rarity labels behind a masked window three rows high,
 * with a fixed marker over the middle row. Build hands the strip, the marker, the label texts and
 * the messages to the controller, and wires the spin key and the top bar's back action to its
 * methods.
 */
#include "scenes/RouletteBuilder.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "menus/RouletteController.h"
#include "scenes/GarageBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiTheme.h"
#include "services/GameData.h"
#include "services/Localize.h"

namespace vx {

using U = UiBuilder;
namespace t = theme;

void RouletteBuilder::Build(Scene&) {
    const GameData& data = GameData::LoadDefault();
    BuildSoundManager();

    auto& rouletteGo = GameObject::Create("RouletteController");
    // The click handlers below capture r by reference. It refers to the component on this object,
    // not to a local copy, so it stays usable after Build returns, for as long as the object
    // lives.
    auto& r = rouletteGo.AddComponent<RouletteController>();
    r.carsSO = data.cars;
    r.commonCount = data.groups.commonCount;
    r.rareCount = data.groups.rareCount;
    r.epicCount = data.groups.epicCount;
    r.adsCarCount = data.groups.adsCarCount;
    r.repeatCarNumber = data.groups.repeatCarNumber;
    r.commonNum = data.groups.commonNum;
    r.startSpinSound = LoadSound("roulette_spin");
    r.backSound = LoadSound("button_back");

    auto& canvasGo = GameObject::Create("Canvas");
    // The whole screen stays on the window in landscape too (the canvas matches the window's height there).
    U::ScreenCanvas(canvasGo);
    Transform* root = &canvasGo.transform();
    GarageBuilder::Backdrop(root);
    r.coinText = &GarageBuilder::TopBar(root, "roulette", [&r] { r.BackToMenu(); });
    // --- The wheel ---
    auto& wheel = U::Panel("Wheel", root, U::kCenter, {0, 140}, {860, 820}, t::kPanelSolid, 64);
    auto& window = U::Create("wheelWindow", &wheel.transform(), U::kCenter, {0, 0}, {720, 3 * kLabelSpacing});
    // The mask cuts the strip off at the window's edges, so labels further down it stay unseen
    // until the strip moves.
    window.AddComponent<RectMask>();
    U::Fill(window, t::kCard, 40);
    // The strip starts one row up, which puts label k at kLabelSpacing * (1 - k) from the window's
    // middle: label 0 (epic) above the marker, label 1 (rare) under it, label 2 (common) below.
    // Label 3 lies two rows down, past the edge at one and a half.
    auto& strip = U::Create("panel", &window.transform(), U::kCenter, {0, kLabelSpacing}, {720, kLabelSpacing});
    r.panel = strip.GetComponent<RectTransform>();
    // Names and colours are paired by index, so both arrays must keep the same order. Labels
    // repeat them every three: label 3 is epic again.
    constexpr std::array<LocaleKey, 3> kKeys{"epic", "rare", "common"};
    constexpr std::array<glm::vec4, 3> kColors{t::kEpic, t::kRare, t::kCommon};
    for (int k = 0; k < kLabelCount; ++k) {
        auto& label =
            U::Create("Label" + std::to_string(k), &strip.transform(), U::kCenter, {0, -kLabelSpacing * k}, {600, 150});
        U::Fill(label, kColors[k % 3], 75);
        auto& text = label.AddComponent<Text>();

        text.fontSize = t::kHeadingSize;
        text.bold = true;
        text.raycastTarget = false;
        text.outlineColor = t::kOutline;
        U::Localized(text, kKeys[k % 3]);
        // The index in carTypes is the label's place down the strip, counted from the top.
        r.carTypes.push_back(&text);
    }
    // The rows above and below the marker are dimmed, so the one under it stands out.
    for (float side : {1.f, -1.f})
        U::Panel("Shade", &window.transform(), side > 0 ? U::kTop : U::kBottom, {0, 0}, {720, kLabelSpacing},
                 {0.03f, 0.04f, 0.09f, 0.55f}, 0, {0.5f, side > 0 ? 1.f : 0.f});
    // The marker the wheel stops under: a gold frame round the middle row, with a pointer on each side.
    auto& center = U::Create("center", &window.transform(), U::kCenter, {0, 0}, {720, kLabelSpacing});
    // The marker is a child of the window, not of the strip, so it stays put when the strip moves.
    r.center = center.GetComponent<RectTransform>();
    for (float side : {1.f, -1.f})
        U::Panel("Bar", &center.transform(), side > 0 ? U::kTop : U::kBottom, {0, 0}, {700, 12}, t::kGold, 6,
                 {0.5f, side > 0 ? 1.f : 0.f});
    // The pointers hang on the wheel because the window's mask would clip them: the window leaves
    // only (860 - 720) / 2 = 70 units on each side.
    GarageBuilder::Plain("PointerLeft", &wheel.transform(), U::kLeft, {52, 0}, {70, 110}, "\u25B6", 70, t::kGold);
    GarageBuilder::Plain("PointerRight", &wheel.transform(), U::kRight, {-52, 0}, {70, 110}, "\u25C0", 70, t::kGold);

    // --- Spin: the price on the key ---
    r.spinButton = &GarageBuilder::Key("spinButton", root, U::kCenter, {0, -520}, {640, 190}, t::kGold, "", 0,
                                       [&r] { r.CreateSpin(); });
    Transform* spin = &r.spinButton->transform();
    auto& caption = GarageBuilder::Caption("Caption", spin, U::kCenter, {-46, 4}, {470, 130}, "spinFor",
                                           t::kHeadingSize, t::kTextOnGold);
    // The price in the caption comes from the controller's own constant, so changing kSpinCost
    // changes the text too.
    U::LocalizeOf(&caption)->Show("spinFor", RouletteController::kSpinCost);
    U::Coin("Coin", spin, U::kRight, {-80, 4}, 86);
    r.notEnoughCoinsText = &GarageBuilder::Caption("notEnoughCoinsText", root, U::kCenter, {0, -680}, {900, 80},
                                                   "notEnoughCoins", t::kBodySize, t::kRed)
                                .gameObject();
    // This message is centred where the spin key is, so showing both at once would overlap them.
    // It starts hidden.
    r.allUnlockedText = &GarageBuilder::Caption("allUnlockedText", root, U::kCenter, {0, -520}, {900, 200},
                                                "allUnlocked", t::kBodySize, t::kMuted)
                             .gameObject();
    r.allUnlockedText->SetActive(false);

    r.loadingPanel = &GarageBuilder::LoadingCover(root);
}

}  // namespace vx
