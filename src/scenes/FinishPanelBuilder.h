#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/GameObject.h"
#include "services/LocaleKeys.h"

namespace vx {

class Button;
class FinishPanel;
class GameManager;

// The finish panel of a race scene on the 1080 x 1920 canvas: the score card (score, "NEW BEST!" ribbon or the old
// best), the race count, the five offer boxes (quest, coin video, free gift with its countdown, win a new car, rate
// us) that the run deals to three places, the play-again / garage / menu / random-car buttons, and the new-best
// confetti that a camera of its own draws into the render target the confetti image shows. Adds the FinishPanel
// component to the run controller's object and hands it every widget.
class FinishPanelBuilder {
public:
    static FinishPanel& Build(GameManager& gm);
    // Puts what must stay on top of the end-of-run panels back above them: the confetti, the coin counter (the
    // gifts count up on it), the pause panel and the loading cover. Call after every panel is built.
    static void RaiseOverlays(GameManager& gm);

    // Where the boxes go (centre-anchored, canvas units).
    static constexpr float kBoxWidth = 920;
    static constexpr float kBoxHeight = 220;

    // The end-of-run panels' key: a rounded face over a darker lip, with an optional localized caption (no key:
    // none); `onClick` may be empty (wired later).
    static Button& Key(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       glm::vec4 color, LocaleKey caption, int fontSize, std::function<void()> onClick);

    // Palette of the end-of-run screens.
    static constexpr glm::vec4 kDim{0.02f, 0.03f, 0.07f, 0.74f};
    static constexpr glm::vec4 kCard{0.09f, 0.11f, 0.19f, 0.97f};
    static constexpr glm::vec4 kCardLight{0.15f, 0.18f, 0.29f, 1};
    static constexpr glm::vec4 kWhite{1, 1, 1, 1};
    static constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.9f, 1};
    static constexpr glm::vec4 kGold{1.0f, 0.79f, 0.16f, 1};
    static constexpr glm::vec4 kGoldDark{0.85f, 0.55f, 0.05f, 1};
    static constexpr glm::vec4 kGreen{0.2f, 0.78f, 0.38f, 1};
    static constexpr glm::vec4 kBlue{0.16f, 0.52f, 0.98f, 1};
    static constexpr glm::vec4 kPurple{0.56f, 0.32f, 0.93f, 1};
    static constexpr glm::vec4 kOrange{1.0f, 0.47f, 0.12f, 1};
    static constexpr glm::vec4 kRed{0.93f, 0.25f, 0.27f, 1};
    static constexpr glm::vec4 kGrey{0.45f, 0.5f, 0.62f, 1};
    static constexpr glm::vec4 kOutline{0.03f, 0.04f, 0.08f, 0.9f};
    static constexpr glm::vec4 kClear{0, 0, 0, 0};
};

}  // namespace vx
