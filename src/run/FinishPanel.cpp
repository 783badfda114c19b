#include "run/FinishPanel.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManager.h"
#include "run/GameManagerSound.h"
#include "run/TemporaryGiftCar.h"
#include "run/Visibility.h"
#include "services/AnalyticsService.h"
#include "services/GPSLogin.h"
#include "services/GameData.h"
#include "services/Localize.h"
#include "services/Menus.h"
#include "services/QuestSelection.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"

namespace vx {

namespace {

void AppendInt(std::string& out, int value, int minDigits = 1) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(r.ptr - buf); n < minDigits; ++n) out.push_back('0');
    out.append(buf, r.ptr);
}

}  // namespace

// --- Life cycle ---

void FinishPanel::Awake() {
    if (!instance) instance = this;
    if (!gm) gm = GetComponent<GameManager>();
    if (!gm) gm = GameManager::instance;
    if (!giftCar) giftCar = GetComponent<TemporaryGiftCar>();
    textBuffer.reserve(32);
    finishPanels.reserve(4);
    dealtBoxes.reserve(4);
}

void FinishPanel::LateUpdate() {
    if (!finishContent || !finishPanel || !finishPanel->activeInHierarchy() || !gm || !gm->uiCanvas) return;
    const glm::vec2 size = gm->uiCanvas->size();
    float s = 1;
    if (size.x > size.y && wideHalfWidth > 0 && wideTop > 0 && wideBottom > 0)
        s = std::max(0.1f, std::min({1.f, size.x / 2 / wideHalfWidth, (size.y / 2 - wideTopBand) / wideTop,
                                     size.y / 2 / wideBottom}));
    Transform& t = finishContent->transform();
    if (t.localScale().x != s) t.SetLocalScale({s, s, 1});
}

void FinishPanel::Start() {
    // The free gift always gives 100 coins; only the first one leads to the roulette.
    if (freeGiftButton) {
        freeGiftButton->onClick.RemoveAllListeners();
        freeGiftButton->onClick.AddListener([this] { FreeGift(100, true); });
    }
    if (completeQuestRewardButton) {
        completeQuestRewardButton->onClick.RemoveAllListeners();
        completeQuestRewardButton->onClick.AddListener([this] {
            if (gm) QuestReward(gm->questReward);
        });
    }
    if (winNewCarButton) {
        winNewCarButton->onClick.RemoveAllListeners();
        winNewCarButton->onClick.AddListener([this] {
            // Once is enough: the roulette loads at the end of this frame.
            winNewCarButton->interactable = false;
            winNewCarButton->SetEnabled(false);
            if (gm) gm->RouletteScene();
        });
    }
    if (adsButton) {
        adsButton->onClick.RemoveAllListeners();
        adsButton->onClick.AddListener([this] { ShowAds(); });
    }
    if (rateUsButton) {
        rateUsButton->onClick.RemoveAllListeners();
        rateUsButton->onClick.AddListener([this] { RateUs(); });
    }
    if (gm) gm->timerString.reserve(16);
}

bool FinishPanel::IsUp() const { return finishPanel && finishPanel->activeInHierarchy(); }

void FinishPanel::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// --- The run's end ---

Routine FinishPanel::Finish() {
    if (!gm) co_return;
    GameManager& g = *gm;

    // The run's coins, its best score, the race count and the trial car it may bring are saved together.
    std::optional<PlayerPrefs::Transaction> runEnd;
    runEnd.emplace();
    g.coins = PlayerPrefs::AddInt(keys::kCoins, int64_t{g.coins} - g.savedCoins);
    Time::timeScale = 0;
    Show(finishPanel, true);
    Show(g.pauseButton, false);
    // The start panel's shield offer is over with the run (on Rally the start tap never hid it).
    Show(g.shield4AdButton, false);
    Show(g.scoreText, false);
    for (GameObject* go : hiddenWithScore) Show(go, false);
    // The race's quest box would show beside the panel in a wide window; the panel has its own quest box.
    Show(g.questPanel, false);
    Show(g.multiplierIcon, false);
    Show(g.rallyScoreforCoinsImage, false);
    textBuffer.clear();
    AppendInt(textBuffer, g.score);
    if (finishScoreText) finishScoreText->SetText(textBuffer);

    // Saves and reports the best only when the score beats it; an equal score is not a new best.
    if (GPSLogin::SaveNewBest(g.score, SceneManager::ActiveSceneName(), g.levelLeaderboard)) {
        if (g.confettiCamera) g.confettiCamera->gameObject().SetActive(true);
        // The confetti falls in game time.
        Time::timeScale = 1;
        panelTimeScale = 1;
        Show(highScoreConfetti, true);
        Show(g.confettiImage, true);
        Show(newHighscoreText, true);
        Show(top, false);
        run_sound::Button(g.highScoreSound);
    } else {
        Show(top, true);
        Show(newHighscoreText, false);
        textBuffer.clear();
        AppendInt(textBuffer, g.highScore);
        if (bestScoreText) bestScoreText->SetText(textBuffer);
    }

    if (giftCar) {
        giftCar->TempCar();
    } else {
        g.raceCount = PlayerPrefs::AddInt(keys::kRaceCount, 1);
    }
    runEnd.reset();
    if (localizeRaceCount) localizeRaceCount->Show("raceNumber", g.raceCount);

    co_await NextFrame{};

    // At T and T + 3 of a trial its panel shows instead of the regular content (and no interstitial).
    const int t = g.temporaryGiftRaceCount;
    const bool trialPanel =
        PlayerPrefs::GetInt(keys::kTemporaryGift) == 1 && (g.raceCount == t || g.raceCount == Mathf::AddClamped(t, 3));
    if (!trialPanel) {
        FinishPanelContent();
        if (g.raceCount % 5 == 0) Services::ShowInterstitial();
    }

    AnalyticsService::CoinsPerRace(g.coins);
}

void FinishPanel::FinishPanelContent() {
    if (!gm) return;
    GameManager& g = *gm;
    finishPanels.clear();
    dealtBoxes.clear();

    // The quest box.
    if (PlayerPrefs::GetInt(QuestSelection::HasQuestKey(g.currentCar)) == 1 && g.currentQuest) {
        const QuestInfo& quest = *g.currentQuest;
        Show(questFinishPanel, true);
        StartCoroutine(QuestTextRoutine());
        // The run's score counts once, however often the content is built in this scene.
        if (quest.type == QuestInfo::Type::Scores && !questScoreAdded) {
            g.currentQuestScore = Mathf::AddClamped(g.currentQuestScore, g.score);
            questScoreAdded = true;
        }
        const std::string progressKey = QuestSelection::ProgressKey(g.currentCar, quest);
        if (quest.questDuration == QuestDuration::Sum)
            PlayerPrefs::SetInt(progressKey, g.currentQuestScore);
        else if (g.currentQuestScore >= quest.targetAmount)
            PlayerPrefs::SetInt(progressKey, g.currentQuestScore);
        if (g.isBeaten) g.currentQuestScore = quest.targetAmount;
        ShowQuestProgress();
        if (questFinishPanel) finishPanels.push_back(questFinishPanel);
    } else {
        Show(questFinishPanel, false);
    }

    // The coin video, only when one is loaded.
    if (Services::RewardedVideoReady()) {
        Show(adsPanel, true);
        if (adsPanel) finishPanels.push_back(adsPanel);
    } else {
        Show(adsPanel, false);
    }

    // The third box: free gift, win a new car, or rate us.
    if (g.giftCount > 1) {
        if (g.coins >= 100) {
            Show(winNewCarPanel, true);
            Show(freeGiftPanel, false);
            Show(RateUsPanel, false);
            if (winNewCarPanel) finishPanels.push_back(winNewCarPanel);
        } else if (PlayerPrefs::GetInt(keys::kRate) == 0 && g.raceCount >= 15 && g.raceCount % 3 == 0 &&
                   g.internetConnected) {
            Show(RateUsPanel, true);
            Show(winNewCarPanel, false);
            Show(freeGiftPanel, false);
            if (RateUsPanel) finishPanels.push_back(RateUsPanel);
        }
    } else if (PlayerPrefs::GetInt(keys::kShownWallTapTutorial) == 1) {
        Show(freeGiftPanel, true);
        Show(winNewCarPanel, false);
        Show(RateUsPanel, false);
        if (freeGiftPanel) finishPanels.push_back(freeGiftPanel);
        if (g.giftCount == 1) {
            Show(freeGiftTimerText, true);
            Show(freeGiftButton, false);
            if (rewardTimer) StopCoroutine(rewardTimer);
            rewardTimer = StartCoroutine(RewardTimer());
        }
    }

    // Deal the boxes to their places.
    if (!finishPanels.empty()) CalculetePanelPosition(finishPanels);

    // The random car button.
    RandomCars();
}

void FinishPanel::ShowQuestProgress() {
    if (!gm || !gm->currentQuest) return;
    const int target = gm->currentQuest->targetAmount;
    if (gm->currentQuestScore < target) {
        GameManager::FormatProgress(textBuffer, gm->currentQuestScore, target);
        if (finishQuestScoreText) {
            finishQuestScoreText->SetText(textBuffer);
            Show(finishQuestScoreText, true);
        }
        Show(completeQuestRewardButton, false);
    } else {
        Show(finishQuestScoreText, false);
        textBuffer.assign("+");
        AppendInt(textBuffer, gm->currentQuest->reward);
        if (questRewardCoinsText) questRewardCoinsText->SetText(textBuffer);
        Show(completeQuestRewardButton, true);
    }
}

Routine FinishPanel::QuestTextRoutine() {
    if (!gm || !gm->currentQuest || !finishQuestType) co_return;
    const QuestInfo& quest = *gm->currentQuest;
    Show(finishQuestType, false);
    // The quest's text with its target in it ("{0}", in the plural form the number takes).
    if (localizeFinishQuestType) {
        if (auto key = LocaleKey::Find(QuestTextKey(quest.questText)))
            localizeFinishQuestType->Show(*key, quest.targetAmount);
        else
            Log::Error("Finish panel: quest text {} has no localization key", static_cast<int>(quest.questText));
    }
    co_await NextFrame{};
    if (!finishQuestType) co_return;
    Show(finishQuestType, true);
}

void FinishPanel::CalculetePanelPosition(std::vector<GameObject*>& panels) {
    const size_t count = panels.size();
    if (finishPanelsPosition.size() < count)
        Log::Error("Finish panel: {} boxes but only {} places; the rest stay where they are", count,
                   finishPanelsPosition.size());
    dealtBoxes.clear();
    for (size_t i = 0; i < count && i < finishPanelsPosition.size(); ++i) {
        const int pick = Random::Range(0, static_cast<int>(panels.size()));
        if (auto* rt = panels[pick]->GetComponent<RectTransform>()) rt->anchoredPosition = finishPanelsPosition[i];
        dealtBoxes.push_back(panels[pick]);
        panels.erase(panels.begin() + pick);
    }
    panels.clear();
}

void FinishPanel::CloseUpBoxes() {
    size_t place = 0;
    for (GameObject* box : dealtBoxes) {
        if (!box->activeSelf() || place >= finishPanelsPosition.size()) continue;
        if (auto* rt = box->GetComponent<RectTransform>()) rt->anchoredPosition = finishPanelsPosition[place];
        ++place;
    }
}

void FinishPanel::RandomCars() {
    if (!gm) return;
    gm->RandomCars();
    if (gm->unlockedCars.size() > 2 && randomButton) {
        Show(randomButton, true);
        randomButton->onClick.RemoveAllListeners();
        GameManager* g = gm;
        randomButton->onClick.AddListener([g] { g->RandomLevel(); });
    }
}

// --- Offers ---

void FinishPanel::QuestReward(int questReward) {
    if (!gm) return;
    Show(questFinishPanel, false);
    CloseUpBoxes();
    run_sound::Button(gm->resultButtonSound);
    // The claim and the coins it pays are saved together (the count-up writes the coins before its first wait).
    PlayerPrefs::Transaction claim;
    PlayerPrefs::SetInt(QuestSelection::HasQuestKey(gm->currentCar), 0);
    if (gm->currentQuest) PlayerPrefs::SetInt(QuestSelection::BeatenKey(*gm->currentQuest), 1);
    StartCoroutine(Gift(questReward));
}

void FinishPanel::ShowAds() {
    if (!gm) return;
    run_sound::Button(gm->resultButtonSound);
    FinishPanel* self = this;
    Services::ShowRewardedVideo([self] {
        // The video may end after the scene was left.
        if (instance == self) self->HandleShowResult();
    });
}

void FinishPanel::HandleShowResult() {
    if (!gm) return;
    GameManager& g = *gm;
    // The video's coins, the video count and a video quest's progress are saved together.
    PlayerPrefs::Transaction reward;
    Show(g.pausePanel, false);
    Show(adsPanel, false);
    CloseUpBoxes();
    StartCoroutine(Gift(20));
    g.adsShownCount = PlayerPrefs::AddInt(keys::kAdsShownCount, 1);
    if (g.currentQuest && g.currentQuest->type == QuestInfo::Type::Ads) {
        g.IncreaseQuest(QuestInfo::Type::Ads);
        // The box shows the video at once: the progress, or the claim button.
        if (questFinishPanel && questFinishPanel->activeSelf()) ShowQuestProgress();
    }
    AnalyticsService::ShowAds(g.adsShownCount);
    AnalyticsService::AdvertisementEvent("Aftermath_Screen_Rewarded_Video_Shown");
}

void FinishPanel::FreeGift(int giftAmount, bool firstLaunchGift) {
    if (!gm) return;
    // The first tap disables the button, so a second one cannot take the gift again.
    if (freeGiftButton) {
        if (!freeGiftButton->interactable) return;
        freeGiftButton->interactable = false;
        freeGiftButton->SetEnabled(false);
    }
    Show(freeGiftPanel, false);
    CloseUpBoxes();
    run_sound::Button(gm->resultButtonSound);
    // The gift count and the coins are saved together (both are written before the count-up's first wait).
    PlayerPrefs::Transaction gift;
    StartCoroutine(Gift(giftAmount, firstLaunchGift));
}

void FinishPanel::SetCoinText(int value) {
    if (!gm || !gm->coinText) return;
    textBuffer.clear();
    AppendInt(textBuffer, value);
    gm->coinText->SetText(textBuffer);
}

Routine FinishPanel::Gift(int giftAmount) {
    if (!gm) co_return;
    GameManager& g = *gm;
    // Count-ups that overlap (a quest reward during a video's count) add up instead of undoing each other.
    coinTarget = PlayerPrefs::AddInt(keys::kCoins, giftAmount);
    // 51 steps of 0.02 second of real time; the last one lands on the target.
    for (int step = 0; step <= 50; ++step) {
        const float ratio = std::clamp(step * 0.02f, 0.f, 1.f);
        // In double: a balance near the int limit does not fit a float's 24 bits and would convert out of range.
        g.coins = static_cast<int>(static_cast<double>(g.coins) +
                                   ratio * static_cast<double>(static_cast<int64_t>(coinTarget) - g.coins));
        SetCoinText(g.coins);
        co_await WaitForRealSeconds{0.02f};
    }
}

Routine FinishPanel::Gift(int giftAmount, bool firstLaunchGift) {
    if (!gm) co_return;
    GameManager& g = *gm;
    g.giftCount = PlayerPrefs::AddInt(keys::kGiftCount, 1);
    co_await Gift(giftAmount);
    co_await WaitForRealSeconds{0.3f};
    if (g.giftCount == 1 && firstLaunchGift) {
        {
            PlayerPrefs::Transaction firstGift;
            PlayerPrefs::SetString(keys::kFirstGiftTime, std::to_string(LocalClock::NowTicks()));
            PlayerPrefs::SetInt(keys::kFirstLaunchCoinReward, 1);
        }
        if (SceneManager::Exists(MenuName(Menus::Roulette))) {
            Time::timeScale = 1;
            SceneManager::LoadScene(MenuName(Menus::Roulette));
        } else {
            Log::Warn("Finish panel: no \"Roulette\" scene for the first free gift");
        }
    }
}

Routine FinishPanel::RewardTimer() {
    for (;;) {
        if (!gm) co_return;
        gm->secondsLeft = UpdateTimer();
        if (gm->secondsLeft <= 0) {
            Show(freeGiftTimerText, false);
            Show(freeGiftButton, true);
            if (freeGiftButton) {
                freeGiftButton->interactable = true;
                freeGiftButton->SetEnabled(true);
            }
            co_return;
        }
        FormatTimer(gm->timerString, gm->secondsLeft);
        if (freeGiftTimerText) freeGiftTimerText->SetText(gm->timerString);
        co_await WaitForRealSeconds{0.02f};
    }
}

float FinishPanel::UpdateTimer() {
    if (!gm) return 0;
    const uint64_t now = LocalClock::NowTicks();
    // A clock set back behind the first gift counts as no time passed, not as ages.
    const uint64_t ms = now >= gm->firstGiftTime ? (now - gm->firstGiftTime) / 10000 : 0;
    return (gm->msToSecondGift - static_cast<float>(ms)) / 1000.f;
}

void FinishPanel::FormatTimer(std::string& out, float secondsLeft) {
    const int total = secondsLeft > 0 ? static_cast<int>(secondsLeft) : 0;
    out.clear();
    AppendInt(out, total / 3600);
    out.push_back(':');
    AppendInt(out, total % 3600 / 60, 2);
    out.push_back(':');
    AppendInt(out, total % 60, 2);
}

void FinishPanel::RateUs() {
    if (!gm) return;
    run_sound::Button(gm->resultButtonSound);
    Show(RateUsPanel, false);
    CloseUpBoxes();
    std::string page;
    if (GameData::IsLoaded()) page = GameData::Get().build.storePage;
    if (page.empty() || !Application::OpenURL(page)) Log::Warn("Finish panel: the store page could not be opened");
    PlayerPrefs::SetInt(keys::kRate, 1);
}

}  // namespace vx
