#pragma once
// The trial car: every few races a locked epic car is lent for three runs. At each crash the race is counted; the
// crash that reaches the planned race count T shows the offer panel instead of the finish panel, the crashes at
// T + 1 and T + 2 show the normal finish panel, and the crash at T + 3 shows the end-of-trial panel, which leads
// to the garage. While "TemporaryGift" is 1 every race scene drives "TempCar" (the run controller and the
// spawners read it at scene start).
//
// It lives on the run controller's object; the finish panel calls `TempCar()` once per run, and the back key on
// a showing panel hands over to the finish panel:
//     if (giftCar->IsShowing()) giftCar->CloseToFinishPanel();
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "services/LocaleKeys.h"
#include "services/QuestSelection.h"

namespace vx {

class Button;
class FinishPanel;
class GameManager;
class Image;
class Localize;
class Text;
class Texture;

class TemporaryGiftCar : public Behaviour {
public:
    static inline TemporaryGiftCar* instance = nullptr;

    GameManager* gm = nullptr;      // the run controller on the same object (found at creation when unset)
    FinishPanel* finish = nullptr;  // its quest box and buttons are hidden while a panel shows

    // --- Widgets ---
    GameObject* tempGiftCarPanel = nullptr;
    // The panel's card, its half height and how far its centre stands above the canvas's: a window too short for
    // it (landscape) shrinks the card until it fits.
    GameObject* tempGiftCarCard = nullptr;
    float cardHalfHeight = 0;
    float cardLift = 0;
    Text* tempGiftCarText = nullptr;   // the car's name, as written
    Text* tempGiftCarTitle = nullptr;  // "FREE TRIAL" on the offer, "TRIAL IS OVER" after it
    Localize* localizeTitle = nullptr;
    Image* tempGiftCarImage = nullptr;
    Button* okGiftCarButton = nullptr;
    Text* okGiftCarText = nullptr;
    Localize* localizeOkGiftCarText = nullptr;  // the OK label: "tryNow" on the offer, "garage" after the trial
    Button* laterButton = nullptr;
    // Puts the car at a catalogue index where `tempGiftCarImage` shows it (its model, set by the panel's builder).
    // Called only when the panel shows a car, so a race that never offers a trial builds no model.
    std::function<void(int car)> showCar;

    // Candidate car indices of the last offer (locked epic cars, descending).
    std::vector<int> epicPossibleCount;

    void Awake() override;

    void LateUpdate() override;
    void OnDestroy() override;

    // The race count step of the crash: counts the race and may offer a trial or end one.
    void TempCar();
    // The offer panel.
    void TempGiftCar();
    // The end-of-trial panel.
    void EndGiftCar();
    void ShowTempGiftPanel(std::string_view text);

    bool IsShowing() const;
    void HidePanel();
    // Closes a showing panel and puts up the finish panel it stood for: its score, its best, its ways out and its
    // offer boxes (the back key on a panel).
    void CloseToFinishPanel();

    // Texts of the two panels by their keys; the offer's hint counts the trial's runs.
    static constexpr LocaleKey kOfferTitle = "freeTrial";
    static constexpr LocaleKey kOfferHint = "trialHint";
    static constexpr LocaleKey kEndTitle = "trialOver";
    static constexpr LocaleKey kEndHint = "trialOverHint";
    static constexpr LocaleKey kTryNowText = "tryNow";
    static constexpr LocaleKey kGarageText = "garage";
    static constexpr int kTrialRuns = 3;

    Text* tempGiftCarHint = nullptr;
    Localize* localizeHint = nullptr;

private:
    void ShowCar(LocaleKey title, LocaleKey hint);
    void HideFinishButtons();
    // Shows again what a panel hid of the finish panel (the score, the new best ribbon, the ways out); the random
    // car button is the finish panel's own choice.
    void RestoreFinishPanel();
    void AcceptOffer();
    void EndOk();
    void EndLater();
    // Next offer after a trial: "RaceCount" plus 6, or plus 18 once every epic car was offered.
    static int NextOfferRaceCount();
    std::optional<QuestSelection> questSelection;
    // Whether the panel hid the finish panel's score and its new best ribbon, to show them again on closing.
    bool hidScore = false;
    bool hidNewBest = false;
};

}  // namespace vx
