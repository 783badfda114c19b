#pragma once
#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "services/LocaleKeys.h"

namespace vx {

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
};

}  // namespace vx
