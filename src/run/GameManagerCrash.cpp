// Run controller: the crash effect, the thrown driver, and the one-time tutorial panel.
#include <glm/gtx/norm.hpp>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/GameManagerSound.h"
#include "services/Localize.h"
#include "services/SavedProgressKeys.h"

namespace vx {

void GameManager::CarCrashFx(const glm::vec3& position) {
    // Both keep their template's own rotation.
    if (carCrashFxInstance) {
        carCrashFxInstance->transform().SetPosition(position);
        carCrashFxInstance->SetActive(true);
    }
    player = playerDeathInstance;
    if (player) {
        player->transform().SetPosition(position);
        player->SetActive(true);
    }
    StartCoroutine(Crash());
    StartCoroutine(PlayerDeathAnim(position.x));
}

Routine GameManager::Crash() {
    crashState = 1;
    run_sound::StopEngine();
    run_sound::Crash();
    co_await WaitForSeconds{3};
    if (finish) {
        // Freeze, panel, best score with confetti, leaderboard, race count and trial car, offer boxes,
        // interstitial every fifth race, coins report.
        co_await finish->Finish();
    } else {
        // Without a finish panel keep at least what the run earned.
        PlayerPrefs::Transaction runEnd;
        coins = PlayerPrefs::AddInt(keys::kCoins, int64_t{coins} - savedCoins);
        PlayerPrefs::SetMax(BestScoreKey(), score);
    }
    crashState = 2;
}

Routine GameManager::PlayerDeathAnim(float xOffset) {
    co_await WaitForSeconds{0.1f};
    if (!player) co_return;
    Camera* cam = mainCamera ? mainCamera : Camera::main();
    if (!cam) co_return;
    const float offset = xOffset < 0 ? 0.8f : -0.9f;
    Transform& figure = player->transform();
    Transform& camera = cam->transform();

    // The driver flies at the camera...
    while (glm::distance(figure.position(), camera.position()) > 2.1f) {
        const glm::vec3 c = camera.position();
        figure.SetPosition(
            Mathf::MoveTowards(figure.position(), {c.x + offset, c.y + 0.5f, c.z}, Time::deltaTime * 20));
        co_await NextFrame{};
    }

    // ...hits it and cracks the screen...
    run_sound::Button(playerCameraHitSound);
    if (cameraCrackImage) {
        const glm::vec3 screen = cam->WorldToScreenPoint(figure.position()) + glm::vec3(0, 350, 0);
        const glm::vec2 pixels{screen.x, screen.y};
        if (auto* rt = cameraCrackImage->GetComponent<RectTransform>())
            rt->anchoredPosition = uiCanvas ? uiCanvas->ScreenToCanvas(pixels) : pixels;
        cameraCrackImage->SetActive(true);
    }
    if (auto* anim = player->GetComponentInChildren<Animator>()) anim->Play("DrovaskDies02");
    co_await WaitForSeconds{0.5f};

    // ...and slides down the glass (frame waits, so it goes on while the game is frozen).
    const glm::vec3 step = transform().up() / -50.f;
    while (glm::distance(figure.position(), camera.position()) > 1.f) {
        figure.Translate(step, Space::Self);
        co_await NextFrame{};
        if (player == nullptr || player->destroyed()) co_return;
    }
}

// --- Tutorials ---

void GameManager::ShowTutorial(LocaleKey tutorial) {
    run_sound::PauseEngine();
    if (localizeTutorial) localizeTutorial->Show(tutorial);
    if (tutorialPanel) tutorialPanel->SetActive(true);
    if (pauseButton) pauseButton->SetActive(false);
    pendingTutorial = tutorial;
    if (okTutorialButton) {
        okTutorialButton->onClick.RemoveAllListeners();
        okTutorialButton->onClick.AddListener([this] { OkTutorial(); });
    }
}

void GameManager::OkTutorial() {
    run_sound::Button(gotItTutorialSound);
    run_sound::ResumeEngine();
    Time::timeScale = 1;
    if (tutorialPanel) tutorialPanel->SetActive(false);
    if (pauseButton) pauseButton->SetActive(true);
    // This is how the run starts after the first tutorial.
    if (!isGameStarted) isGameStarted = true;
    if (pendingTutorial == thirdTutorial.value()) ShowWallTapTutorial();
}

void GameManager::SetSecondTutorial() {
    Time::timeScale = 0;
    ShowTutorial(secondTutorial);
    PlayerPrefs::SetInt(keys::kShown360Tutorial, 1);
}

void GameManager::SetThirdTutorial() {
    Time::timeScale = 0;
    ShowTutorial(thirdTutorial);
    PlayerPrefs::SetInt(keys::kShownWallTapTutorial, 1);
}

}  // namespace vx
