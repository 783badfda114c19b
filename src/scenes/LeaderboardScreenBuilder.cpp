/*
 * Builds the leaderboard screen and offers it to the local game services as a template. Install
 * stores the template, and instantiating it runs Build, which creates the canvas, the panel and
 * one row per map, and hands them to a LeaderboardScreen component. The player and score texts
 * start empty for that component to fill.
 */
#include "scenes/LeaderboardScreenBuilder.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "platform/LeaderboardScreen.h"
#include "platform/LocalGameServices.h"
#include "scenes/UiBuilder.h"
#include "services/Levels.h"
#include "services/LocaleKeys.h"

namespace vx {

namespace {

// Rows repeat every 90 + 8 = 98 units: row 0 runs from -270 to -360 and row 1 starts at -368.
constexpr float kRowHeight = 90;
constexpr float kRowGap = 8;

using U = UiBuilder;
using namespace theme;

}  // namespace

GameObject& LeaderboardScreenBuilder::Build(Transform* parent) {
    auto& root = GameObject::Create("LeaderboardScreen", parent);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    // The component sits on the root, not on the panel, so hiding the panel leaves its own object
    // active.
    auto& screen = root.AddComponent<LeaderboardScreen>();

    auto& panel = U::Stretched("LeaderboardPanel", &root.transform());
    U::Fill(panel, kCover, 0, true);
    screen.panel = &panel;
    Transform* p = &panel.transform();

    screen.titleText = &U::PlainLabel("LeaderboardTitleText", p, {0.5f, 1}, {0, -110}, {1000, 110}, "leaderboards", 72,
                                      kWhite, true, TextAnchor::MiddleCenter);
    screen.playerText = &U::PlainValue("LeaderboardPlayerText", p, {0.5f, 1}, {0, -200}, {1000, 70}, "", 40, kMuted,
                                       true, TextAnchor::MiddleCenter);

    // One row per map, top to bottom, in map order (the order the boards are described in). The map's name is a
    // localized label of its own; the screen fills in only the scores.
    const float top = -270;
    for (int i = 0; i < LevelsCount(); ++i) {
        const std::string n = std::to_string(i);
        auto& row = U::Panel("LeaderboardRow" + n, p, {0.5f, 1}, {0, top - i * (kRowHeight + kRowGap)},
                             {960, kRowHeight}, i % 2 ? kCardAlt : kCard, 24, {0.5f, 1});
        LeaderboardScreen::Row r;
        r.root = &row;
        const std::string_view map = LevelName(AllLevels()[static_cast<std::size_t>(i)]);
        // A map with a title key gets a label that localizes itself, and r.nameText is not set for
        // that row. Only a map without a key shows its raw name through nameText.
        if (auto key = MapTitleKey(map))
            U::PlainLabel("LeaderboardName" + n, &row.transform(), {0, 0.5f}, {300, 0}, {520, kRowHeight}, *key, 44,
                          kWhite, true, TextAnchor::MiddleLeft);
        else
            r.nameText = &U::PlainValue("LeaderboardName" + n, &row.transform(), {0, 0.5f}, {300, 0}, {520, kRowHeight},
                                        map, 44, kWhite, true, TextAnchor::MiddleLeft);
        r.scoreText = &U::PlainValue("LeaderboardScore" + n, &row.transform(), {1, 0.5f}, {-200, 0}, {340, kRowHeight},
                                     "", 44, kGold, true, TextAnchor::MiddleRight);
        // Pushed in loop order, so rows[i] belongs to AllLevels()[i].
        screen.rows.push_back(r);
    }

    // The handler keeps a plain pointer to the screen. The button sits beneath the object that
    // carries the screen, so the two belong to one hierarchy.
    LeaderboardScreen* self = &screen;
    auto& close =
        U::Key("LeaderboardCloseButton", p, U::kBottom, {0, 110}, {480, 120}, kRed, "", 0, [self] { self->Close(); });
    U::PlainLabel("LeaderboardCloseText", &close.transform(), U::kCenter, {0, 0}, {460, 110}, "close", 48, kWhite, true,
                  TextAnchor::MiddleCenter);
    screen.closeButton = &close;

    // Only the panel is hidden; the root stays active with the screen on it.
    panel.SetActive(false);
    return root;
}

Template LeaderboardScreenBuilder::MakeTemplate() {
    return Template{"LeaderboardScreen", [](Transform* parent) -> GameObject& { return Build(parent); }};
}

// A template that is already set is kept, so a repeated call changes nothing.
void LeaderboardScreenBuilder::Install() {
    if (!LocalGameServices::screenTemplate) LocalGameServices::screenTemplate = MakeTemplate();
}

}  // namespace vx
