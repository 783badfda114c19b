#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"
#include "platform/GameServicesPlatform.h"
#include "services/LevelSettings.h"
#include "services/Levels.h"
#include "services/Menus.h"
#include "services/QuestInfo.h"
#include "services/QuestSelection.h"

namespace vx {

class Button;
class GameObject;
class Image;
class Localize;
class NotificationController;
class Text;

// The main menu, the scene the game opens in and comes back to. On every entry it prepares saved progress (the
// first-start defaults, a current car the player owns, the end of a lent gift car), shows the coin balance, asks
// once for consent to the privacy policy, and offers the race, the garage, the roulette, the settings, the social
// page, the leaderboard and the difficulty. It also pays the daily free spin (Reward).
class MainMenuController : public Behaviour {
public:
    static inline MainMenuController* instance = nullptr;
    // The map the last Play chose, kept after the menu is gone (the headless summary shows it).
    static inline std::string lastChosenMap;
    // Coins of the free-gift reward.
    static constexpr int kRewardCoins = 100;

    // --- Set by the scene ---
    std::vector<LevelSettings> soLevelSettings;
    std::vector<QuestInfo> quests;
    GameObject* privacyPolicyPanel = nullptr;
    GameObject* quitPanel = nullptr;
    GameObject* errorPanel = nullptr;
    GameObject* loadingPanel = nullptr;
    GameObject* screen = nullptr;  // the screen's root
    Button* startGame = nullptr;
    Button* carsButton = nullptr;
    Button* carsRoulette = nullptr;
    Button* settingsButton = nullptr;
    Button* gpsButton = nullptr;
    Button* socialButton = nullptr;
    Button* privacyAcceptButton = nullptr;
    Button* privacyQuitButton = nullptr;
    Button* readPrivacyButton = nullptr;
    Button* readTermsButton = nullptr;
    Button* yesButton = nullptr;
    Button* noButton = nullptr;
    Button* okButton = nullptr;
    std::vector<Button*> hardnessButtons;
    Text* coinText = nullptr;
    Image* gpsImage = nullptr;
    std::vector<std::shared_ptr<Texture>> gsSprites;
    // The current car's own model and name, shown once saved progress is prepared: `showCar` puts the car's model
    // where `carImage` shows it.
    Image* carImage = nullptr;
    Text* carNameText = nullptr;
    std::function<void(int carIndex)> showCar;
    // The countdown of the daily free spin, fed by the scene's notification controller: its caption ("Free spin
    // in", or that it is ready) and the time left.
    Localize* freeSpinCaption = nullptr;
    Text* freeSpinText = nullptr;
    // Shown while the free spin's coins count up.
    GameObject* rewardBanner = nullptr;
    NotificationController* notifications = nullptr;
    AudioClipPtr levelSound, playButtonSound, carsButtonSound, rouletteButtonSound, settingsButtonSound,
        socialButtonSound;
    std::string privacyPolicyUrl, termsUrl, socialUrl;

    // --- State ---
    int firstQuests = 0;
    // Catalogue entry of the current car, fixed at creation (and again at Play).
    int currentCar = 0;
    std::optional<Levels> level;
    int coins = 0;
    bool internetConnected = false;
    bool isQuitPanel = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitSavedProgress();
    void StartGame();
    Routine SelectMenu(Menus menu, AudioClipPtr clip);
    void SetHardness(int hardness);
    void Reward();
    Routine RewardCoins();
    void ErrorPanel();
    void PrivacyAccept();
    void ReturnToMainMenu();
    void QuitGame();
    void ShowPSButton();
    void GPSLeaderboard();
    void ProcessAuthenticationRequest(SignInStatus status);
    bool GetIsInternetConnected() const { return internetConnected; }
    const LevelSettings* levelSettings() const;

    void WriteSummary(nlohmann::json& out) const;

private:
    void WireButtons();
    void ShowMainButtons(bool shown);
    void ShowCoinText(int value);
    void ShowHardness(int hardness);
    void ShowFreeSpin();
    void ShowCar();
    void Click(const AudioClipPtr& clip);
    std::optional<QuestSelection> questSelection;
    std::string textBuffer;
    int shownSpinSeconds = -2;
};

}  // namespace vx
