#pragma once
// The run controller of every race scene: reads saved progress at scene start, lays out the touch areas, starts
// the run on the first tap, keeps the run's flags and counters, scores, runs the wall-tap timer, pauses, answers
// the back key, publishes the run events and leaves the run for other scenes.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "services/LevelSettings.h"
#include "services/LocaleKeys.h"
#include "services/MapTraits.h"
#include "services/QuestInfo.h"
#include "services/QuestSelection.h"

namespace vx {

class Animator;
class Button;
class Camera;
class Canvas;
class FinishPanel;
class Image;
class Localize;
class RectTransform;
class RenderTexture;
class TemporaryGiftCar;
class Text;

class GameManager : public Behaviour {
public:
    // The run controller of the loaded race scene; set by the first one created, cleared when it goes away.
    static inline GameManager* instance = nullptr;

    // --- Run events. Subscribers add themselves when enabled and remove themselves (same callback) when disabled:
    //     GameManager::OnHide.Add(this, &SpawnManagerCity::DisappearingObstacles);
    // They are class-wide so that a subscriber woken before the run controller still finds them.
    using HidingObstacles = Event<>;
    using RespawnPowerUps = Event<int>;
    using ActivateSmokes = Event<>;
    using ActivateExhaust = Event<>;
    using DeactivateExhaust = Event<>;
    using TutorialWallTap = Event<>;
    using CheckMagnet = Event<>;
    static inline HidingObstacles OnHide;
    static inline RespawnPowerUps OnRespawnPowerUps;
    static inline ActivateSmokes OnActivateSmokes;
    static inline ActivateExhaust OnActivateExhaust;
    static inline DeactivateExhaust OnDeactivateExhaust;
    static inline TutorialWallTap OnTutorialWallTap;
    static inline CheckMagnet OnCheckShield;

    // --- Run state ---
    bool isGameStarted = false;
    bool isPaused = false;
    bool isWallTapStage = false;
    bool startWallTapTimer = false;
    bool isWallTapStageFinished = false;
    float wallTapTime = 0;
    float wallTapTimerDuration = 1.5f;
    bool hasShield = false;
    bool isHideObstacle = false;
    bool isBeaten = false;
    bool internetConnected = false;
    bool isShownWallTapTutorial = false;
    bool isShownZombielandTutorial = false;
    // What this map does differently (winding road, no shield, points for coins, geese, the zombie tutorial), as
    // the race scene builder hands it from the map's data; the car controllers read it here.
    MapTraits traits;

    // --- Counters and values ---
    int score = 0;
    int highScore = 0;
    int coins = 0;
    int savedCoins = 0;  // the balance `coins` started from: the run end adds what was earned to the stored one
    int collectMultiplier = 0;
    int collectScoreForCoins = 0;
    int currentCar = 0;
    // Points into `quests`; null when the car has no current quest.
    const QuestInfo* currentQuest = nullptr;
    int currentQuestScore = 0;
    int questReward = 0;
    int firstQuests = 0;
    int raceCount = 0;
    int temporaryGiftRaceCount = 6;
    int giftCount = 0;
    uint64_t firstGiftTime = 0;
    float msToSecondGift = 240000;
    float secondsLeft = 0;
    std::string timerString;
    int adsShownCount = 0;
    int zombieFxIndex = 0;
    float startRoadPosition = 0;
    std::string levelLeaderboard;
    glm::vec3 defaultIncScorePanelPosition{0};

    // --- Settings authored with the scene ---
    std::vector<LevelSettings> carsSO;
    std::vector<QuestInfo> quests;
    std::array<int, 3> carGroupCount{0, 0, 0};
    std::vector<AudioClipPtr> levelSounds;
    int wallTapScore = 0;
    int turn360Score = 0;
    int ballScore = 0;
    bool startWithReplay = false;
    AudioClipPtr coinSound, powerUpSound, pauseTapSound, ballHitSound, turn360Sound, highScoreSound,
        playerCameraHitSound, zombieHitSound, resultButtonSound, gotItTutorialSound;

    // Templates: crash effect, shield burst, the thrown driver, the zombie death effect (ring of 8 copies).
    Template carCrashFx;
    Template shieldExplode;
    Template playerDeath;
    Template zombieDeathFxTemplate;
    // The track container (tagged "MainRoad").
    GameObject* road = nullptr;

    // --- Widgets ---
    Canvas* uiCanvas = nullptr;
    GameObject* startPanel = nullptr;
    GameObject* startButton = nullptr;
    // The two touch areas: left first, then right.
    std::vector<GameObject*> buttons;
    GameObject* pauseButton = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* loadingPanel = nullptr;
    Text* scoreText = nullptr;
    Text* coinText = nullptr;
    GameObject* multiplierIcon = nullptr;
    Text* collectMultiplierText = nullptr;
    GameObject* rallyScoreforCoinsImage = nullptr;
    Text* collectScoreForCoinsText = nullptr;
    GameObject* shield4AdButton = nullptr;
    GameObject* screenRecordButton = nullptr;
    // Quest panel of the start screen.
    GameObject* questPanel = nullptr;
    Text* questStartScoreText = nullptr;
    Text* currentQuestTypeText = nullptr;
    // The quest type label's localized text; its key comes from the quest's type ("turn360", "walltaps", ...).
    Localize* localizeCurrentQuestType = nullptr;
    // Bonus label.
    GameObject* incScorePanel = nullptr;
    Text* incScoreText = nullptr;
    Animator* incScoreAnimator = nullptr;
    // Wall-tap banner and timer.
    GameObject* wallTapPanel = nullptr;
    Text* wallTapText = nullptr;
    // The banner's localized text: "walltapZone", or the result "perfect" / "tryAgain" of a decided stage.
    Localize* localizeWallTapText = nullptr;
    Animator* wallTapAnim = nullptr;
    GameObject* wallTapMask = nullptr;
    Image* wallTapTimer = nullptr;
    Text* wallTapTimerText = nullptr;
    // Tutorial panel.
    GameObject* tutorialPanel = nullptr;
    Text* tutorialText = nullptr;
    Localize* localizeTutorial = nullptr;
    Button* okTutorialButton = nullptr;
    // Crash: the crack on the screen where the driver hits the camera.
    GameObject* cameraCrackImage = nullptr;
    // Confetti for a new best score: a camera drawing into a screen-sized target that an image shows.
    Camera* confettiCamera = nullptr;
    Image* confettiImage = nullptr;
    std::shared_ptr<RenderTexture> confettiTexture;

    // The end of the run: the finish panel with its offers, and the trial car step with its panels (both on this
    // object; unset in a bare run controller, whose crash then only keeps the coins and the best score).
    FinishPanel* finish = nullptr;
    TemporaryGiftCar* tempGiftCar = nullptr;

    // Pools and run objects. The crash effect, the driver and a few shield bursts are made hidden at scene
    // start and only placed and shown when needed, so that a crash allocates nothing either.
    std::vector<GameObject*> zombieDeathFx;
    GameObject* carCrashFxInstance = nullptr;
    GameObject* playerDeathInstance = nullptr;
    std::vector<GameObject*> shieldExplodeFx;
    int shieldExplodeIndex = 0;
    GameObject* player = nullptr;  // the thrown driver of this crash
    Camera* mainCamera = nullptr;

    // The tutorials by their texts' keys: swerving, the 360 pick-up, wall-tap zones, the zombies of Zombieland.
    static constexpr LocaleKey firstTutorial = "tutorial1";
    static constexpr LocaleKey secondTutorial = "tutorial2";
    static constexpr LocaleKey thirdTutorial = "tutorial3";
    static constexpr LocaleKey zombieTutorial = "tutorialZombie";
    // The wall-tap banner's texts: the zone ahead, a won stage, a lost stage.
    static constexpr LocaleKey wallTapZoneText = "walltapZone";
    static constexpr LocaleKey wallTapWonText = "perfect";
    static constexpr LocaleKey wallTapLostText = "tryAgain";

    // --- Queries and setters for the car and the spawner ---
    bool IsGameStarted() const { return isGameStarted; }
    bool IsWallTap() const { return isWallTapStage; }
    void WallTapStage(bool on) { isWallTapStage = on; }
    bool IsWallTapFinished() const { return isWallTapStageFinished; }
    void WallTapStageFinished(bool on) { isWallTapStageFinished = on; }
    float GetStartRoadPosition() const { return startRoadPosition; }
    int GetScore() const { return score; }
    bool GetHasShield() const { return hasShield; }
    bool GetIsHideObstacles() const { return isHideObstacle; }
    int GetRaceCount() const { return raceCount; }
    int Turn360Score() const { return turn360Score; }
    int BallScore() const { return ballScore; }
    void ExecuteOnRespawnPowerUps(int index) { OnRespawnPowerUps.Invoke(index); }
    void ShowWallTapTutorial() { OnTutorialWallTap.Invoke(); }

    // Cars for the random car button: every unlocked car other than the saved current one, ascending.
    std::vector<int> unlockedCars;
    // Crash routine phase reached (for the summary and tests): 0 none, 1 effects playing, 2 ended.
    int crashState = 0;

    // --- GameManager.cpp: life cycle, navigation (bound to widgets), the shield offer, the summary ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    void StartGame();
    void Pause();
    void Resume();
    void BackToMenu();
    void RestartLevel();
    void RandomLevel();
    void RouletteScene();
    void CarsLevel();
    void SettingsLevel();
    void RandomCars();
    // Shield for a rewarded video, offered on the start panel.
    void ShieldAd();
    void HandleShowResultShield();
    Routine GooseCackles();
    // The run's number and flag fields under their names (headless summary).
    void WriteSummary(nlohmann::json& out) const;
    // "Best Score" + the active scene's name.
    static std::string BestScoreKey();
    // Text of a quest's progress: "3/10".
    static void FormatProgress(std::string& out, int progress, int target);

    // --- GameManagerScoring.cpp: scoring, coins, multiplier, power-ups, quests ---
    void IncreaseScore();
    void IncreaseCoin();
    // Shows the bonus label at a world position (or at defaultIncScorePanelPosition) and counts the points up.
    void IncScoreAnim(int points, const glm::vec3& position);
    Routine IncreaseScoreAnim(int incScore);
    void IncreaseCollectMultiplier(const glm::vec3& position);
    Routine HideZombieFx(int index);
    Routine CollectHide();
    void SetHasShield(bool value);
    void ShieldExplode(const glm::vec3& position);
    // The hiding power-up. Start it on the run controller so that it outlives the car:
    //     gm->StartCoroutine(gm->HideObstacles());
    Routine HideObstacles();
    void IncreaseQuest(QuestInfo::Type type);

    // --- GameManagerWallTap.cpp: the wall-tap stage ---
    void WallTapZoneIn();
    void WallTapZoneOut();
    void StartWallTapTimer();
    // Ends the stage with the banner text `result` (wallTapWonText or wallTapLostText).
    void FinishWallTap(LocaleKey result);
    Routine WallTapIn();
    Routine WallTapOut();
    Routine HideTimer();

    // --- GameManagerCrash.cpp: the crash, and the tutorials ---
    void CarCrashFx(const glm::vec3& position);
    Routine Crash();
    Routine PlayerDeathAnim(float xOffset);
    // Shows the tutorial panel with the text of `tutorial` (one of the four keys above).
    void ShowTutorial(LocaleKey tutorial);
    void SetSecondTutorial();
    void SetThirdTutorial();

private:
    // GameManager.cpp
    void LayOutTouchAreas();
    void SetTextInt(Text* t, int value);
    void ShowScore();
    const LevelSettings* RunCar() const;
    bool FadeInto(const LevelSettings& car, std::string_view scene);
    // GameManagerScoring.cpp
    void SetUpQuestAtStart();
    // GameManagerWallTap.cpp
    void WallTapTimerStep();
    // GameManagerCrash.cpp
    void OkTutorial();

    std::optional<QuestSelection> questSelection;
    // Saved-progress keys of this run's car and quest, made once at scene start.
    std::string hasQuestKey;
    std::string questProgressKey;
    LocaleKey pendingTutorial;
    // Formatting buffer reused for every counter text, so counting never allocates.
    std::string textBuffer;
    glm::vec3 cameraPlacement{0};
};

}  // namespace vx
