#pragma once
#include <glm/glm.hpp>

namespace vx::theme {

// The one look of every screen: race HUD, panels, overlays and menus. A screen takes its colours, type sizes and
// shapes from here so that the game reads as one product; a new colour is added here, not in a builder.

// Surfaces, darkest first.
constexpr glm::vec4 kCover{0.02f, 0.03f, 0.07f, 0.96f};       // full-screen covers (ads, leaderboard, loading)
constexpr glm::vec4 kDim{0.02f, 0.03f, 0.07f, 0.62f};         // dims the scene behind a panel
constexpr glm::vec4 kBackdrop{0.05f, 0.07f, 0.13f, 1};        // menu screen background
constexpr glm::vec4 kPanel{0.07f, 0.09f, 0.15f, 0.78f};       // see-through panel over the race
constexpr glm::vec4 kPanelSolid{0.09f, 0.11f, 0.19f, 0.96f};  // opaque panel
// A dialog over a screen: the screen behind it dimmed far enough that its rows no longer read, the dialog's card
// wholly opaque.
constexpr glm::vec4 kDialogDim{0.02f, 0.03f, 0.07f, 0.88f};
constexpr glm::vec4 kDialog{0.09f, 0.11f, 0.19f, 1};
constexpr glm::vec4 kCard{0.11f, 0.13f, 0.22f, 1};     // a card or row on a panel
constexpr glm::vec4 kCardAlt{0.14f, 0.16f, 0.26f, 1};  // the other row of striped lists
constexpr glm::vec4 kTrack{0.2f, 0.23f, 0.34f, 1};     // the empty part of a progress bar

// Text.
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.9f, 1};
// The dark outline labels over the 3D scene get; kNoOutline leaves a label plain.
constexpr glm::vec4 kOutline{0.03f, 0.04f, 0.08f, 0.9f};
constexpr glm::vec4 kNoOutline{0, 0, 0, 0};
constexpr glm::vec4 kClear{0, 0, 0, 0};
// Text on a gold face (keys, badges, the coin pictures), and on a white one.
constexpr glm::vec4 kTextOnGold{0.3f, 0.16f, 0, 1};
constexpr glm::vec4 kTextOnWhite{0.09f, 0.11f, 0.19f, 1};
// The faint light strip along the top of a card.
constexpr glm::vec4 kGlow{1, 1, 1, 0.12f};

// Accents: gold is money and the main call to action; green confirms; blue is a secondary action; red closes or
// warns; grey is a neutral close.
constexpr glm::vec4 kGold{1.0f, 0.79f, 0.16f, 1};
constexpr glm::vec4 kGoldDark{0.85f, 0.55f, 0.05f, 1};
constexpr glm::vec4 kOrange{1.0f, 0.47f, 0.12f, 1};
constexpr glm::vec4 kGreen{0.2f, 0.78f, 0.38f, 1};
constexpr glm::vec4 kBlue{0.16f, 0.52f, 0.98f, 1};
constexpr glm::vec4 kRed{0.93f, 0.25f, 0.27f, 1};
constexpr glm::vec4 kPurple{0.56f, 0.32f, 0.93f, 1};  // rewarded videos
constexpr glm::vec4 kGrey{0.35f, 0.38f, 0.5f, 1};

// Car rarities, as the garage, the roulette wheel and the reveal show them.
constexpr glm::vec4 kCommon{0.55f, 0.62f, 0.72f, 1};
constexpr glm::vec4 kRare{0.22f, 0.56f, 1.0f, 1};
constexpr glm::vec4 kEpic{0.72f, 0.3f, 0.98f, 1};

// Type sizes on the 1080 x 1920 reference canvas.
constexpr int kTitleSize = 96;
constexpr int kHeadingSize = 72;
constexpr int kButtonSize = 56;
constexpr int kBodySize = 48;
constexpr int kSmallSize = 36;

// Shapes.
constexpr float kButtonHeight = 150;
constexpr float kCornerRadius = 28;
constexpr float kSpacing = 32;
constexpr float kMargin = 60;

}  // namespace vx::theme
