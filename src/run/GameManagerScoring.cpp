// Run controller: points, coins, the bonus label, the zombie multiplier, shield and hiding power-ups, quests.
#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManager.h"
#include "run/GameManagerSound.h"
#include "services/Localize.h"

namespace vx {

namespace {
// "x 12" into a reused buffer.
void SetTimesText(Text* t, int value) {
    // The text widget is optional, so a scene without this counter skips the work.
    if (!t) return;
    // Two prefix characters plus at most 11 for an int fit easily. No terminator is needed because
    // the view carries the length: 12 gives "x 12" with length 4.
    char buf[24] = {'x', ' '};
    auto r = std::to_chars(buf + 2, buf + sizeof buf, value);
    t->SetText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

}  // namespace

// Adds a single point at once. Bonus points go through IncreaseScoreAnim, which writes the score
// directly, so they never advance the coin counter kept here.
void GameManager::IncreaseScore() {
    score = Mathf::AddClamped(score, 1);
    ShowScore();
    if (traits.pointsForCoins) {
        // On Rally every 20 points give a coin.
        ++collectScoreForCoins;
        SetTimesText(collectScoreForCoinsText, collectScoreForCoins);
        // The counter restarts from zero with each coin, so it stays between 0 and 19 from one
        // call to the next.
        if (collectScoreForCoins == 20) {
            IncreaseCoin();
            collectScoreForCoins = 0;
            SetTimesText(collectScoreForCoinsText, 0);
        }
    }
}

// Changes only the running count and its text. Saved progress is not touched here, so the coins
// still have to be written when the run ends.
void GameManager::IncreaseCoin() {
    run_sound::Button(coinSound);
    coins = Mathf::AddClamped(coins, 1);
    SetTextInt(coinText, coins);
}

void GameManager::IncScoreAnim(int points, const glm::vec3& position) {
    if (incScorePanel) {
        // Positions are screen pixels from the bottom left; the label lives in canvas units.
        glm::vec2 anchored;
        // Passing defaultIncScorePanelPosition itself selects the fixed spot, which is already in
        // screen pixels and must not be projected. The squared distance allows a tiny rounding
        // difference.
        const glm::vec3 d = position - defaultIncScorePanelPosition;
        if (glm::dot(d, d) < 1e-10f) {
            anchored = {defaultIncScorePanelPosition.x, defaultIncScorePanelPosition.y};
        } else {
            // Any other position is in the world, so it is projected and then moved 150 pixels to
            // the right. Without a camera the label lands at (150, 0).
            Camera* cam = mainCamera ? mainCamera : Camera::main();
            const glm::vec3 screen = cam ? cam->WorldToScreenPoint(position) : glm::vec3(0);
            anchored = {screen.x + 150.f, screen.y};
        }
        if (auto* rt = incScorePanel->GetComponent<RectTransform>())
            rt->anchoredPosition = uiCanvas ? uiCanvas->ScreenToCanvas(anchored) : anchored;
        incScorePanel->SetActive(true);
    }
    if (incScoreText) {
        char buf[16] = {'+'};
        auto r = std::to_chars(buf + 1, buf + sizeof buf, points);
        incScoreText->SetText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }
    if (incScoreAnimator) incScoreAnimator->Play("IncScore");
    // Started whether or not the label's widgets exist, because this routine is what adds the
    // points.
    StartCoroutine(IncreaseScoreAnim(points));
}

Routine GameManager::IncreaseScoreAnim(int incScore) {
    float ratio = 0;
    // The target is fixed now; each frame blends from the current score, so points added meanwhile are absorbed.
    const int target = score + incScore;
    while (ratio <= 1) {
        // Blending from the current score closes the gap faster than a straight line. With a
        // target of 150, a frame at ratio 0.5 takes 100 to 125, and one at 0.6 then takes 125 to
        // 140.
        score = static_cast<int>(static_cast<float>(score) +
                                 std::clamp(ratio, 0.f, 1.f) * static_cast<float>(target - score));
        ShowScore();
        ratio += Time::deltaTime;
        co_await NextFrame{};
    }
    if (incScorePanel) incScorePanel->SetActive(false);
}

void GameManager::IncreaseCollectMultiplier(const glm::vec3& position) {
    if (!zombieDeathFx.empty()) {
        // Brings the index back into range when the list holds fewer than eight copies: with five,
        // index 5 becomes 0.
        if (zombieFxIndex < 0 || zombieFxIndex >= static_cast<int>(zombieDeathFx.size())) zombieFxIndex = 0;
        GameObject* fx = zombieDeathFx[zombieFxIndex];
        fx->transform().SetPosition(position);
        fx->SetActive(true);
        // The index is passed before it advances, so the routine hides the copy shown just now.
        StartCoroutine(HideZombieFx(zombieFxIndex));
        zombieFxIndex = zombieFxIndex == 7 ? 0 : zombieFxIndex + 1;
    }
    run_sound::Button(zombieHitSound);
    collectMultiplier = Mathf::AddClamped(collectMultiplier, 1);
    SetTimesText(collectMultiplierText, collectMultiplier);
    if (multiplierIcon) multiplierIcon->SetActive(true);
    // From 30 hits on, the multiplier is spent on hiding obstacles. It is cleared only after the
    // wait in CollectHide, so hits during that wait are cleared with it.
    if (collectMultiplier >= 30) StartCoroutine(CollectHide());
}

Routine GameManager::HideZombieFx(int index) {
    co_await WaitForRealSeconds{2};
    if (index >= 0 && index < static_cast<int>(zombieDeathFx.size())) zombieDeathFx[index]->SetActive(false);
}

// Raises the same event as HideObstacles but leaves isHideObstacle alone, so GetIsHideObstacles
// does not report this case.
Routine GameManager::CollectHide() {
    OnHide.Invoke();
    co_await WaitForRealSeconds{1};
    collectMultiplier = 0;
    // The text keeps its last value while the icon is hidden; the next hit rewrites it as "x 1"
    // before showing the icon.
    if (multiplierIcon) multiplierIcon->SetActive(false);
}

void GameManager::SetHasShield(bool value) {
    run_sound::Button(powerUpSound);
    hasShield = value;
}

void GameManager::ShieldExplode(const glm::vec3& position) {
    // Also protects the modulo below from a zero size.
    if (shieldExplodeFx.empty()) return;
    // The burst keeps the template's own rotation; showing it again replays it.
    GameObject* burst = shieldExplodeFx[static_cast<size_t>(shieldExplodeIndex) % shieldExplodeFx.size()];
    shieldExplodeIndex = (shieldExplodeIndex + 1) % static_cast<int>(shieldExplodeFx.size());
    // A burst still showing from an earlier round must be switched off first, or switching it on
    // would change nothing.
    burst->SetActive(false);
    burst->transform().SetPosition(position);
    burst->SetActive(true);
}

Routine GameManager::HideObstacles() {
    run_sound::Button(powerUpSound);
    // Set before the event so that subscribers asking GetIsHideObstacles already see true.
    isHideObstacle = true;
    OnHide.Invoke();
    co_await WaitForSeconds{4};
    isHideObstacle = false;
}

// Needs currentCar and quests to be filled in first. The quest fields are cleared at the top so
// that both early returns leave the run without a quest.
void GameManager::SetUpQuestAtStart() {
    currentQuest = nullptr;
    isBeaten = false;
    hasQuestKey = QuestSelection::HasQuestKey(currentCar);
    questProgressKey.clear();
    if (PlayerPrefs::GetInt(hasQuestKey) != 1) {
        if (questPanel) questPanel->SetActive(false);
        return;
    }
    // The index comes from saved data and may not match the present list, so it is checked before
    // use.
    const int index = PlayerPrefs::GetInt(QuestSelection::kCurrentQuestKey);
    if (index < 0 || index >= static_cast<int>(quests.size())) {
        Log::Error("Run: saved \"Current Quest\" {} is outside the quest list of {}; no quest this run", index,
                   quests.size());
        if (questPanel) questPanel->SetActive(false);
        return;
    }
    if (questPanel) questPanel->SetActive(true);
    // Points into the vector, so quests must not be resized or reassigned while the run uses it.
    currentQuest = &quests[index];
    const int target = currentQuest->targetAmount;
    questProgressKey = QuestSelection::ProgressKey(currentCar, *currentQuest);
    currentQuestScore = PlayerPrefs::GetInt(questProgressKey);
    // Sum quests carry progress from run to run, while others must be reached within one. With a
    // target of 10 and 7 saved, a Sum quest shows "7/10" and any other starts again at "0/10".
    if (currentQuest->questDuration == QuestDuration::Sum) {
        FormatProgress(textBuffer, currentQuestScore, target);
    } else if (currentQuestScore < target) {
        currentQuestScore = 0;
        FormatProgress(textBuffer, 0, target);
    } else {
        // Reached in an earlier run; the reward is still to be taken.
        FormatProgress(textBuffer, target, target);
        isBeaten = true;
    }
    if (questStartScoreText) questStartScoreText->SetText(textBuffer);
    if (localizeCurrentQuestType) {
        if (auto key = LocaleKey::Find(QuestTypeKey(currentQuest->type)))
            localizeCurrentQuestType->Show(*key);
        else
            Log::Error("Quest type {} has no localization key", static_cast<int>(currentQuest->type));
    }
    questReward = currentQuest->reward;
}

void GameManager::IncreaseQuest(QuestInfo::Type type) {
    if (PlayerPrefs::GetInt(hasQuestKey) != 1) return;
    // Progress stops once it equals the target, so further matching events leave it there.
    if (currentQuest && type == currentQuest->type && currentQuestScore != currentQuest->targetAmount)
        currentQuestScore = Mathf::AddClamped(currentQuestScore, 1);
    // The effects follow the event's type, not the current quest's, so they play even when the
    // event does not advance the quest.
    if (type == QuestInfo::Type::Turn360) {
        run_sound::Button(turn360Sound);
        // The exhaust sound plays only if something is subscribed to show the exhaust.
        if (!OnActivateExhaust.Empty()) {
            OnActivateExhaust.Invoke();
            run_sound::Exhaust();
        }
    } else if (type == QuestInfo::Type::Ball) {
        run_sound::Button(ballHitSound);
    }
    if (currentQuest && currentQuest->type == QuestInfo::Type::Ads) {
        // A watched video counts at once; the finish panel's quest box is refreshed with the finish panel.
        PlayerPrefs::SetInt(questProgressKey, currentQuestScore);
    }
}

}  // namespace vx
