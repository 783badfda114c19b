#include "app/FocusPlan.h"

#include "app/PadSteering.h"
#include "engine/GameObject.h"
#include "engine/ui/FocusNavigator.h"

namespace vx {

void FocusPlan::Install() {
    PadSteering::Install();
    if (FocusNavigator::instance) return;
    auto& nav = GameObject::Create("FocusNavigator").AddComponent<FocusNavigator>();
    // Most important first: a dialog's safe answer, then each screen's own main button (Play on the main menu,
    // the spin on the roulette, the garage's play, the race's start and its panels' way on).
    nav.plan.preferred = {"privacyAcceptButton", "errorOkButton", "noButton",     "okTutorialButton", "okGiftCarButton",
                          "winNewCarButton",     "okButton",      "resumeButton", "restartButton",    "startGame",
                          "spinButton",          "playButton",    "startButton",  "backButton"};
    // The pause button has Escape; the carousel's arrows have the left and right keys.
    nav.plan.skipped = {"pauseButton", "leftButton", "rightButton"};
    nav.plan.shortcuts = {{KeyCode::LeftArrow, "leftButton"}, {KeyCode::RightArrow, "rightButton"}};
}

}  // namespace vx
