// Run controller: the wall-tap stage's banner, timer, win and the timer's hide step.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"
#include "run/GameManager.h"
#include "run/GameManagerSound.h"
#include "services/Localize.h"
#include "services/SavedProgressKeys.h"

namespace vx {

void GameManager::WallTapZoneIn() {
    OnDeactivateExhaust.Invoke();
    StartCoroutine(WallTapIn());
}

void GameManager::WallTapZoneOut() { StartCoroutine(WallTapOut()); }

void GameManager::StartWallTapTimer() {
    if (wallTapMask) wallTapMask->SetActive(true);
    startWallTapTimer = true;
}

Routine GameManager::WallTapIn() {
    if (PlayerPrefs::GetInt(keys::kGameStartedFirstTime) == 1 && !isShownWallTapTutorial) {
        // The first zone of a fresh installation explains itself instead of showing the banner.
        isShownWallTapTutorial = true;
        SetThirdTutorial();
        co_return;
    }
    if (wallTapPanel) wallTapPanel->SetActive(true);
    // The banner shows whatever its key is now: the zone, or the result FinishWallTap gave it.
    if (localizeWallTapText) localizeWallTapText->UpdateLocale();
    co_await NextFrame{};
    if (wallTapAnim) wallTapAnim->Play("WallTapZoneIn");
    co_await WaitForSeconds{1};
    WallTapZoneOut();
}

Routine GameManager::WallTapOut() {
    if (wallTapAnim) wallTapAnim->Play("WallTapZoneOut");
    co_await WaitForSeconds{1};
    if (wallTapPanel) wallTapPanel->SetActive(false);
    if (localizeWallTapText) localizeWallTapText->Show(wallTapZoneText);
}

void GameManager::WallTapTimerStep() {
    // A decided stage stays decided: the car may still report the wall until the stage is cleared, and that
    // must not count or pay again.
    if (isWallTapStageFinished) return;
    if (startWallTapTimer) {
        wallTapTime += Time::deltaTime;
        if (wallTapTimerText) {
            // Whole seconds, halves to the even neighbour (the default rounding mode): 0, 1, then 2 at 1.5.
            const int shown = static_cast<int>(std::nearbyint(wallTapTime));
            SetTextInt(wallTapTimerText, shown);
        }
        if (wallTapTimer) wallTapTimer->fillAmount = std::min(wallTapTime / wallTapTimerDuration, 1.f);
    }
    if (wallTapTimer && wallTapTimer->fillAmount >= 1) {
        isWallTapStageFinished = true;
        FinishWallTap(wallTapWonText);
        if (!OnActivateExhaust.Empty()) {
            OnActivateExhaust.Invoke();
            run_sound::Exhaust();
        }
    }
}

void GameManager::FinishWallTap(LocaleKey result) {
    startWallTapTimer = false;
    if (localizeWallTapText) localizeWallTapText->Show(result);
    StartCoroutine(WallTapIn());
    // Cleared at once so that the win test does not fire again.
    if (wallTapTimer) wallTapTimer->fillAmount = 0;
    StartCoroutine(HideTimer());
    if (isWallTapStageFinished) IncScoreAnim(wallTapScore, defaultIncScorePanelPosition);
}

Routine GameManager::HideTimer() {
    co_await WaitForSeconds{0.5f};
    if (wallTapMask) wallTapMask->SetActive(false);
    if (wallTapTimerText) wallTapTimerText->SetText("0");
    isWallTapStage = false;
    startWallTapTimer = false;
    wallTapTime = 0;
}

}  // namespace vx
