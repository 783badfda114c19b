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

constexpr glm::vec4 kCover{0.03f, 0.04f, 0.08f, 0.96f};
constexpr glm::vec4 kRowA{0.11f, 0.13f, 0.22f, 1};
constexpr glm::vec4 kRowB{0.14f, 0.16f, 0.26f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kGold{1.0f, 0.79f, 0.16f, 1};
constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.9f, 1};
constexpr glm::vec4 kClose{0.93f, 0.25f, 0.27f, 1};

constexpr float kRowHeight = 90;
constexpr float kRowGap = 8;

using U = UiBuilder;

// The screen's labels are bold and plain, without the race screens' outline.
Text& Label(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, LocaleKey key,
            int fontSize, glm::vec4 color, TextAnchor align) {
    return U::Label(name, parent, anchor, pos, size, key, fontSize, color, true, align, U::kNoOutline);
}
Text& Value(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            std::string_view text, int fontSize, glm::vec4 color, TextAnchor align) {
    return U::Value(name, parent, anchor, pos, size, text, fontSize, color, true, align, U::kNoOutline);
}

}  // namespace

GameObject& LeaderboardScreenBuilder::Build(Transform* parent) {
    auto& root = GameObject::Create("LeaderboardScreen", parent);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    auto& screen = root.AddComponent<LeaderboardScreen>();

    auto& panel = U::Stretched("LeaderboardPanel", &root.transform());
    U::Fill(panel, kCover, 0, true);
    screen.panel = &panel;
    Transform* p = &panel.transform();

    screen.titleText = &Label("LeaderboardTitleText", p, {0.5f, 1}, {0, -110}, {1000, 110}, "leaderboards", 72, kWhite,
                              TextAnchor::MiddleCenter);
    screen.playerText =
        &Value("LeaderboardPlayerText", p, {0.5f, 1}, {0, -200}, {1000, 70}, "", 40, kMuted, TextAnchor::MiddleCenter);

    // One row per map, top to bottom, in map order (the order the boards are described in). The map's name is a
    // localized label of its own; the screen fills in only the scores.
    const float top = -270;
    for (int i = 0; i < kLevelsCount; ++i) {
        const std::string n = std::to_string(i);
        auto& row = U::Panel("LeaderboardRow" + n, p, {0.5f, 1}, {0, top - i * (kRowHeight + kRowGap)},
                             {960, kRowHeight}, i % 2 ? kRowB : kRowA, 24, {0.5f, 1});
        LeaderboardScreen::Row r;
        r.root = &row;
        const std::string_view map = LevelName(kAllLevels[static_cast<std::size_t>(i)]);
        if (auto key = MapTitleKey(map))
            Label("LeaderboardName" + n, &row.transform(), {0, 0.5f}, {300, 0}, {520, kRowHeight}, *key, 44, kWhite,
                  TextAnchor::MiddleLeft);
        else
            r.nameText = &Value("LeaderboardName" + n, &row.transform(), {0, 0.5f}, {300, 0}, {520, kRowHeight}, map,
                                44, kWhite, TextAnchor::MiddleLeft);
        r.scoreText = &Value("LeaderboardScore" + n, &row.transform(), {1, 0.5f}, {-200, 0}, {340, kRowHeight}, "", 44,
                             kGold, TextAnchor::MiddleRight);
        screen.rows.push_back(r);
    }

    auto& close = U::Create("LeaderboardCloseButton", p, {0.5f, 0}, {0, 110}, {480, 120});
    U::Fill(close, kClose, 40, true);
    Label("LeaderboardCloseText", &close.transform(), {0.5f, 0.5f}, {0, 0}, {460, 110}, "close", 48, kWhite,
          TextAnchor::MiddleCenter);
    LeaderboardScreen* self = &screen;
    screen.closeButton = &U::OnClick(close, [self] { self->Close(); });

    panel.SetActive(false);
    return root;
}

Template LeaderboardScreenBuilder::MakeTemplate() {
    return Template{"LeaderboardScreen", [](Transform* parent) -> GameObject& { return Build(parent); }};
}

void LeaderboardScreenBuilder::Install() {
    if (!LocalGameServices::screenTemplate) LocalGameServices::screenTemplate = MakeTemplate();
}

}  // namespace vx
