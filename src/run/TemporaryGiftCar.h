#pragma once
// The trial car: every few races a locked epic car is lent for three runs. At each crash the race is counted; the
// crash that reaches the planned race count T shows the offer panel instead of the finish panel, the crashes at
// T + 1 and T + 2 show the normal finish panel, and the crash at T + 3 shows the end-of-trial panel, which leads
// to the garage. While "TemporaryGift" is 1 every race scene drives "TempCar" (the run controller and the
// spawners read it at scene start).
//
// It lives on the run controller's object; the finish panel calls `TempCar()` once per run, and the back key on
// a showing panel hands over to the finish panel:
//     if (giftCar->IsShowing()) { giftCar->HidePanel(); finish->FinishPanelContent(); }
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "services/QuestSelection.h"

namespace vx {

class Button;
class FinishPanel;
class GameManager;
class Image;
class Text;
class Texture;

class TemporaryGiftCar : public Behaviour {
public:
    static inline TemporaryGiftCar* instance = nullptr;

    GameManager* gm = nullptr;      // the run controller on the same object (found at creation when unset)
    FinishPanel* finish = nullptr;  // its quest box and buttons are hidden while a panel shows

    // --- Widgets ---
    GameObject* tempGiftCarPanel = nullptr;
    Text* tempGiftCarText = nullptr;
    Text* tempGiftCarTitle = nullptr;  // "FREE TRIAL" on the offer, "TRIAL IS OVER" after it
    Image* tempGiftCarImage = nullptr;
    Button* okGiftCarButton = nullptr;
    Text* okGiftCarText = nullptr;
    std::string localizeOkGiftCarText;  // localization key of the OK label ("tryNow" on the offer)
    Button* laterButton = nullptr;
    // A picture per car index.
    std::vector<std::shared_ptr<Texture>> tempGiftCarSprites;

    // Candidate car indices of the last offer (locked epic cars, descending).
    std::vector<int> epicPossibleCount;

    void Awake() override;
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

    // Texts of the two panels.
    static constexpr std::string_view kOfferTitle = "FREE TRIAL";
    static constexpr std::string_view kOfferHint = "Drive it for your next 3 races!";
    static constexpr std::string_view kEndTitle = "TRIAL IS OVER";
    static constexpr std::string_view kEndHint = "Get it for good in the garage";
    static constexpr std::string_view kTryNowText = "TRY NOW";
    static constexpr std::string_view kGarageText = "GARAGE";

    Text* tempGiftCarHint = nullptr;

private:
    void ShowCar(std::string_view title, std::string_view hint);
    void HideFinishButtons();
    void AcceptOffer();
    void EndOk();
    void EndLater();
    // Next offer after a trial: "RaceCount" plus 6, or plus 18 once every epic car was offered.
    static int NextOfferRaceCount();
    std::optional<QuestSelection> questSelection;
};

}  // namespace vx
