/*
 * Offers a locked car for a trial after a run and later ends that trial, showing its panel in
 * place of parts of the finish panel. TempCar counts the race and uses the saved gift state to
 * make an offer, end a trial or do nothing. The chosen car travels through PlayerPrefs: TempCar
 * stores its index, and ShowCar and AcceptOffer read it back. One panel and one OK button serve
 * both cases, so TempGiftCar and EndGiftCar rewire the button each time. A press normally leads to
 * another scene or back to the finish panel.
 */
#include "run/TemporaryGiftCar.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/GameManagerSound.h"
#include "run/Visibility.h"
#include "services/Localize.h"
#include "services/MapChoice.h"
#include "services/Menus.h"
#include "services/SavedProgress.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"

namespace vx {

namespace {
bool SavedIs1(std::string_view key) { return PlayerPrefs::GetInt(key) == 1; }
}  // namespace

// The first instance keeps the shared pointer, and OnDestroy clears it only for that one, so a
// duplicate going away does not unset it. Without a run controller questSelection stays empty.
void TemporaryGiftCar::Awake() {
    if (!instance) instance = this;
    if (!gm) gm = GetComponent<GameManager>();
    if (!gm) gm = GameManager::instance;
    if (!finish) finish = GetComponent<FinishPanel>();
    epicPossibleCount.reserve(16);
    if (gm) questSelection.emplace(gm->quests);
}

// Shrinks the card to fit the canvas while the panel is visible, but does not enlarge it. With a
// canvas 1000 high, a lift of 20 and a half height of 600, the scale is (500 - 24 - 20) / 600 =
// 0.76; a half height of 300 gives 1.52, clamped to 1.
void TemporaryGiftCar::LateUpdate() {
    if (!tempGiftCarCard || cardHalfHeight <= 0 || !tempGiftCarPanel || !tempGiftCarPanel->activeInHierarchy() || !gm ||
        !gm->uiCanvas)
        return;
    // A small margin keeps the card off the window's edge.
    const float s = std::clamp((gm->uiCanvas->size().y / 2 - 24 - cardLift) / cardHalfHeight, 0.1f, 1.f);
    Transform& t = tempGiftCarCard->transform();
    if (t.localScale().x != s) t.SetLocalScale({s, s, 1});
}

void TemporaryGiftCar::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int TemporaryGiftCar::NextOfferRaceCount() { return SavedProgress::NextGiftRaceCount(); }

// State 0 or 2 can lead to an offer, 1 means an offer was made, and 3 stops both branches. If the
// gift count stays at 5, the race that brings the count to 5 makes the offer, 6 and 7 show nothing
// here, and 8 ends the trial.
void TemporaryGiftCar::TempCar() {
    if (!gm) return;
    GameManager& g = *gm;
    // The race count, the quest's progress and a trial car's choice are saved together.
    PlayerPrefs::Transaction batch;
    g.raceCount = PlayerPrefs::AddInt(keys::kRaceCount, 1);

    const int state = PlayerPrefs::GetInt(keys::kTemporaryGift);
    if (state == 0 || state == 2) {
        // The quest's progress so far, before the finish panel adds this run's score to a score quest.
        if (SavedIs1(QuestSelection::HasQuestKey(g.currentCar)) && g.currentQuest)
            PlayerPrefs::SetInt(QuestSelection::ProgressKey(g.currentCar, *g.currentQuest), g.currentQuestScore);

        if (g.raceCount < g.temporaryGiftRaceCount) return;

        // The locked epic cars, last one first.
        const int cars = static_cast<int>(g.carsSO.size());
        // The group counts serve as catalogue boundaries: with 4 and 7 the candidates are 4, 5 and
        // 6, and inserting at the front lists them as 6, 5, 4. The clamps keep the indices inside
        // carsSO.
        const int firstEpic = std::max(0, g.carGroupCount[1]);
        const int endEpic = std::min(cars, g.carGroupCount[2]);
        epicPossibleCount.clear();
        for (int i = firstEpic; i < endEpic; ++i)
            if (PlayerPrefs::GetInt(keys::CarUnlock(g.carsSO[i].carName)) == 0)
                epicPossibleCount.insert(epicPossibleCount.begin(), i);
        // With nothing left to offer, state 3 makes later calls only count the race.
        if (epicPossibleCount.empty()) {
            PlayerPrefs::SetInt(keys::kTemporaryGift, 3);
            return;
        }

        if (finish) Show(finish->questFinishPanel, false);
        HideFinishButtons();

        auto offered = [&](int car) { return SavedIs1(keys::ShownTempCar(g.carsSO[car].carName)); };
        int chosen = -1;
        // The group's first car takes precedence while it is locked and has not been offered.
        if (firstEpic < endEpic && PlayerPrefs::GetInt(keys::CarUnlock(g.carsSO[firstEpic].carName)) == 0 &&
            !offered(firstEpic)) {
            chosen = firstEpic;
        } else {
            // At most n draws, which may repeat a car, so the loop ends even when every candidate
            // has been offered. A last draw then picks one regardless.
            const int n = static_cast<int>(epicPossibleCount.size());
            for (int draw = 0; draw < n && chosen < 0; ++draw) {
                const int car = epicPossibleCount[Random::Range(0, n)];
                if (!offered(car)) chosen = car;
            }
            if (chosen < 0) {
                PlayerPrefs::SetInt(keys::kAllTempCarShown, 1);
                chosen = epicPossibleCount[Random::Range(0, n)];
            }
        }

        // Saved before the panel opens, because ShowCar reads the index back and AcceptOffer needs
        // state 1.
        PlayerPrefs::SetInt(keys::kTempCar, chosen);
        PlayerPrefs::SetInt(keys::ShownTempCar(g.carsSO[chosen].carName), 1);
        PlayerPrefs::SetInt(keys::kTemporaryGift, 1);
        TempGiftCar();
    } else if (state == 1 && g.raceCount >= Mathf::AddClamped(g.temporaryGiftRaceCount, 3)) {
        HideFinishButtons();
        EndGiftCar();
    }
}

void TemporaryGiftCar::HideFinishButtons() {
    if (!finish) return;
    for (GameObject* b : finish->finishButtons) Show(b, false);
}

void TemporaryGiftCar::ShowTempGiftPanel(std::string_view text) {
    Show(tempGiftCarPanel, true);
    if (tempGiftCarText) tempGiftCarText->SetText(text);
    if (!gm) return;
    Show(gm->pauseButton, false);
    if (finish) {
        // The flags accumulate: on a second call before a restore the texts are already hidden,
        // and a plain assignment would forget that they had been visible.
        hidScore = hidScore || Shown(finish->finishScoreText);
        hidNewBest = hidNewBest || Shown(finish->newHighscoreText);
        Show(finish->finishScoreText, false);
        Show(finish->newHighscoreText, false);
    }
}

// Texts come back only if ShowTempGiftPanel found them visible, while the buttons come back
// regardless, except the random one.
void TemporaryGiftCar::RestoreFinishPanel() {
    if (!finish) return;
    if (hidScore) Show(finish->finishScoreText, true);
    if (hidNewBest) Show(finish->newHighscoreText, true);
    hidScore = hidNewBest = false;
    for (GameObject* b : finish->finishButtons)
        if (!finish->randomButton || b != &finish->randomButton->gameObject()) Show(b, true);
}

void TemporaryGiftCar::CloseToFinishPanel() {
    HidePanel();
    RestoreFinishPanel();
    if (finish) finish->FinishPanelContent();
}

void TemporaryGiftCar::ShowCar(LocaleKey title, LocaleKey hint) {
    if (!gm) return;
    const int car = PlayerPrefs::GetInt(keys::kTempCar);
    // The index comes from saved data, so it is checked before it picks an entry of carsSO.
    if (car < 0 || car >= static_cast<int>(gm->carsSO.size())) {
        Log::Error("Trial car: saved \"TempCar\" {} is outside the catalogue; no panel", car);
        return;
    }
    if (showCar) showCar(car);
    if (localizeTitle) localizeTitle->Show(title);
    if (localizeHint) localizeHint->Show(hint, kTrialRuns);
    ShowTempGiftPanel(gm->carsSO[car].carName);
}

void TemporaryGiftCar::TempGiftCar() {
    if (localizeOkGiftCarText) localizeOkGiftCarText->Show(kTryNowText);
    ShowCar(kOfferTitle, kOfferHint);
    Show(laterButton, false);
    if (okGiftCarButton) {
        // The same button also ends trials, so old listeners must go or one press would run
        // several handlers.
        okGiftCarButton->onClick.RemoveAllListeners();
        okGiftCarButton->onClick.AddListener([this] { AcceptOffer(); });
    }
}

void TemporaryGiftCar::AcceptOffer() {
    HidePanel();
    if (!gm) return;
    // A panel shown again by a later crash only closes, onto the finish panel.
    if (!SavedIs1(keys::kTemporaryGift) || gm->raceCount != gm->temporaryGiftRaceCount) {
        RestoreFinishPanel();
        return;
    }
    const int carIndex = PlayerPrefs::GetInt(keys::kTempCar);
    if (carIndex < 0 || carIndex >= static_cast<int>(gm->carsSO.size())) {
        Log::Error("Trial car: saved \"TempCar\" {} is outside the catalogue", carIndex);
        return;
    }
    if (questSelection) questSelection->SelectQuest(carIndex);
    const LevelSettings& car = gm->carsSO[carIndex];
    const std::string scene(MapChoice::ChooseScene(car, MapChoice::Draw::FirstThree));
    Services::FadeToScene(car.fadePanel, scene, 2.f);
}

void TemporaryGiftCar::EndGiftCar() {
    if (localizeOkGiftCarText) localizeOkGiftCarText->Show(kGarageText);
    ShowCar(kEndTitle, kEndHint);
    Show(laterButton, true);
    if (okGiftCarButton) {
        okGiftCarButton->onClick.RemoveAllListeners();
        okGiftCarButton->onClick.AddListener([this] { EndOk(); });
    }
    if (laterButton) {
        laterButton->onClick.RemoveAllListeners();
        laterButton->onClick.AddListener([this] { EndLater(); });
    }
}

void TemporaryGiftCar::EndOk() {
    if (!gm) return;
    run_sound::Button(gm->gotItTutorialSound);
    HidePanel();
    // Only with a connection is the race checked and the next offer's race count stored. Offline,
    // the stored count stays as it was and the scene change goes ahead.
    if (gm->internetConnected) {
        if (gm->raceCount != Mathf::AddClamped(gm->temporaryGiftRaceCount, 3)) {
            RestoreFinishPanel();
            return;
        }
        PlayerPrefs::SetInt(keys::kTemporaryGiftRaceCount, NextOfferRaceCount());
    }
    // Checked first, so the loading panel does not appear for a scene that is not there.
    if (SceneManager::Exists(MenuName(Menus::Cars))) {
        SceneManager::LoadSceneAsync(MenuName(Menus::Cars));
        Show(gm->loadingPanel, true);
    } else {
        Log::Warn("Trial car: no \"Cars\" scene to go to");
    }
}

// Unlike EndOk, this saves nothing and checks the race with or without a connection.
void TemporaryGiftCar::EndLater() {
    if (!gm) return;
    run_sound::Button(gm->gotItTutorialSound);
    HidePanel();
    if (gm->raceCount != Mathf::AddClamped(gm->temporaryGiftRaceCount, 3)) {
        RestoreFinishPanel();
        return;
    }
    // Time runs again only for a scene change that is under way.
    if (SceneManager::LoadScene(MenuName(Menus::Cars))) Time::timeScale = 1;
}

bool TemporaryGiftCar::IsShowing() const { return tempGiftCarPanel && tempGiftCarPanel->activeSelf(); }

void TemporaryGiftCar::HidePanel() { Show(tempGiftCarPanel, false); }

}  // namespace vx
