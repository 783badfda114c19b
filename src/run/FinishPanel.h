#pragma once
// The end of a run: what follows the crash's three seconds (freeze, score, new best with confetti or the old best,
// the race count and the trial car, the offer boxes, the interstitial every fifth race, the coins report), the
// offer boxes themselves (quest reward, coin video, free gift with its countdown, win a new car, rate us), the
// random car button and the coin count-ups. It lives on the run controller's object and works on the run
// controller's fields (score, coins, giftCount, firstGiftTime, timerString, adsShownCount, ...), which the run
// controller loads at scene start.
//
// The run controller hands over after the crash's wait:
//     co_await FinishPanel::instance->Finish();
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace vx {

class Button;
class GameManager;
class Image;
class Localize;
class TemporaryGiftCar;
class Text;

class FinishPanel : public Behaviour {
public:
    // The finish panel of the loaded race scene.
    static inline FinishPanel* instance = nullptr;

    GameManager* gm = nullptr;            // the run controller on the same object (found at creation when unset)
    TemporaryGiftCar* giftCar = nullptr;  // the trial car step (optional)

    // --- Widgets ---
    GameObject* finishPanel = nullptr;
    // Everything the panel shows, over its whole area. In a wide window its parts stand side by side within
    // `wideHalfWidth` of the centre, `wideTop` above it and `wideBottom` below it (canvas units), and keep clear
    // of the top `wideTopBand` of the screen (the coin counter); a window too small for that shrinks them to fit.
    GameObject* finishContent = nullptr;
    float wideHalfWidth = 990;
    float wideTop = 370;
    float wideBottom = 505;
    float wideTopBand = 180;
    Text* finishScoreText = nullptr;
    GameObject* newHighscoreText = nullptr;
    GameObject* highScoreConfetti = nullptr;
    GameObject* top = nullptr;  // the old best score box
    Text* bestScoreText = nullptr;
    Text* raceCountText = nullptr;
    Localize* localizeRaceCount = nullptr;  // "raceNumber" with the race count
    // Quest box.
    GameObject* questFinishPanel = nullptr;
    Text* finishQuestScoreText = nullptr;
    Text* finishQuestType = nullptr;
    // The quest text's localized text: the key of the quest's text with its target as the number.
    Localize* localizeFinishQuestType = nullptr;
    Button* completeQuestRewardButton = nullptr;
    Text* questRewardCoinsText = nullptr;
    // Coin video box.
    GameObject* adsPanel = nullptr;
    Button* adsButton = nullptr;
    // Free gift box.
    GameObject* freeGiftPanel = nullptr;
    Button* freeGiftButton = nullptr;
    Text* freeGiftTimerText = nullptr;
    // Win a new car box (leads to the roulette) and the rating box.
    GameObject* winNewCarPanel = nullptr;
    Button* winNewCarButton = nullptr;
    GameObject* RateUsPanel = nullptr;
    Button* rateUsButton = nullptr;
    // Buttons under the boxes; the trial car panels hide them.
    Button* randomButton = nullptr;
    std::vector<GameObject*> finishButtons;

    // Hidden with the score counter when the panel comes up (the counter's own backing).
    std::vector<GameObject*> hiddenWithScore;

    // The boxes offered this time, and the places they are dealt to (at least three).
    std::vector<GameObject*> finishPanels;
    std::vector<glm::vec2> finishPanelsPosition;
    // The boxes in the order of the places they were dealt to; a box that is taken (hidden) gives its place to the
    // boxes below it, which move up (CloseUpBoxes).
    std::vector<GameObject*> dealtBoxes;

    // --- Life cycle ---
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The crash routine from its fourth second on (after the 3-second wait): saves the coins, freezes the game,
    // shows the score and the best, counts the race (trial car), builds the boxes, shows the interstitial every
    // fifth race and reports the coins.
    Routine Finish();
    // Builds the offer boxes into a fresh `finishPanels` and places them; then the random car button.
    void FinishPanelContent();
    // Deals the boxes to `finishPanelsPosition` in random order (empties `panels`).
    void CalculetePanelPosition(std::vector<GameObject*>& panels);
    // Moves the shown boxes to the first places, in their dealt order: a taken offer leaves no hole.
    void CloseUpBoxes();
    // The random car button: shown only with more than two other unlocked cars (run controller's `unlockedCars`).
    void RandomCars();

    void QuestReward(int questReward);
    void ShowAds();
    void HandleShowResult();
    void FreeGift(int giftAmount, bool firstLaunchGift);
    Routine Gift(int giftAmount, bool firstLaunchGift);
    Routine Gift(int giftAmount);
    Routine RewardTimer();
    // Seconds left until the second free gift.
    float UpdateTimer();
    void RateUs();

    // Whether the panel is up (from the crash's freeze on), and the time scale it runs at: 0, or 1 while the
    // confetti of a new best falls.
    bool IsUp() const;
    float panelTimeScale = 0;

    // "h:mm:ss" of the whole seconds left (239.4 shows as 0:03:59), into `out` without allocating once reserved.
    static void FormatTimer(std::string& out, float secondsLeft);

    // Whether the quest box took this run's score already (the content can be built twice in one scene).
    bool questScoreAdded = false;
    // The balance the coin count-ups are counting to.
    int coinTarget = 0;

private:
    void ShowQuestProgress();
    Routine QuestTextRoutine();
    void SetCoinText(int value);
    Coroutine rewardTimer;
    std::string textBuffer;
};

}  // namespace vx
