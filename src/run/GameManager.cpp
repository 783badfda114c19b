// Run controller: set-up, the first tap, pause and the back key, leaving the run, the summary.
#include "run/GameManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/FinishPanel.h"
#include "run/GameManagerSound.h"
#include "run/TemporaryGiftCar.h"
#include "services/AnalyticsService.h"
#include "services/MapChoice.h"
#include "services/Menus.h"
#include "services/SavedProgress.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"

namespace vx {

namespace {
bool SavedIs1(std::string_view key) { return PlayerPrefs::GetInt(key) == 1; }

// Leaves the race for a menu screen, in the background behind the loading cover or at once. A screen that is not
// part of this build is logged and the player stays where they are, never under a cover with nothing behind it.
bool LeaveFor(Menus menu, bool background, GameObject* loadingPanel) {
    const std::string_view scene = MenuName(menu);
    if (!SceneManager::Exists(scene)) {
        Log::Warn("Run: no \"{}\" screen in this build; staying in the race", scene);
        return false;
    }
    if (!background) return SceneManager::LoadScene(scene);
    // The loading cover goes up only over a load that will take it down.
    if (SceneManager::LoadSceneAsync(scene).failed) return false;
    if (loadingPanel) loadingPanel->SetActive(true);
    return true;
}
}  // namespace

std::string GameManager::BestScoreKey() { return keys::BestScore(SceneManager::ActiveSceneName()); }

void GameManager::FormatProgress(std::string& out, int progress, int target) {
    char buf[32];
    auto r = std::to_chars(buf, buf + 15, progress);
    *r.ptr++ = '/';
    r = std::to_chars(r.ptr, buf + sizeof buf, target);
    out.assign(buf, r.ptr);
}

void GameManager::SetTextInt(Text* t, int value) {
    if (!t) return;
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    t->SetText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void GameManager::ShowScore() { SetTextInt(scoreText, score); }

const LevelSettings* GameManager::RunCar() const {
    if (carsSO.empty()) return nullptr;
    return &carsSO[static_cast<std::size_t>(SavedProgress::RacingCar(carsSO))];
}

void GameManager::Awake() {
    if (!instance) instance = this;
    Time::timeScale = 1;
    textBuffer.reserve(64);
    timerString.reserve(16);

    // The confetti camera draws into a screen-sized target that the confetti image shows (switched on at a
    // new best score).
    confettiTexture = std::make_shared<RenderTexture>(Screen::width, Screen::height);
    if (confettiCamera) confettiCamera->targetTexture = confettiTexture;
    if (confettiImage) confettiImage->sprite = confettiTexture;

    // Winding roads start their tune at the first tap.
    if (!traits.windingRoad && !levelSounds.empty())
        run_sound::Car(levelSounds[Random::Range(0, static_cast<int>(levelSounds.size()))]);

    questSelection.emplace(quests);
}

void GameManager::LayOutTouchAreas() {
    if (!uiCanvas) return;
    const glm::vec2 size = uiCanvas->size();
    const float w = size.x, h = size.y;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* rt = buttons[i] ? buttons[i]->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
        rt->sizeDelta = {w / 2, h};
        if (i == 0) rt->anchoredPosition = {-0.25f * w, 0};
        if (i == 1) rt->anchoredPosition = {0.25f * w, 0};
    }
    if (startButton)
        if (auto* rt = startButton->GetComponent<RectTransform>()) {
            rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {w, h};
        }
}

void GameManager::Start() {
    mainCamera = Camera::main();
    if (mainCamera) cameraPlacement = mainCamera->transform().position();

    if (traits.gooseCackles) StartCoroutine(GooseCackles());

    defaultIncScorePanelPosition = {static_cast<float>(Screen::width / 2), 310.f, 0.f};

    internetConnected = false;
    GameManager* self = this;
    Services::CheckConnectivity(*this, [self](bool ok) {
        if (instance == self) self->internetConnected = ok;
    });

    isShownWallTapTutorial = SavedIs1(keys::kShownWallTapTutorial);
    isShownZombielandTutorial = SavedIs1(keys::kShownZombieTutorial);

    LayOutTouchAreas();

    currentCar = carsSO.empty() ? 0 : SavedProgress::RacingCar(carsSO);

    score = 0;
    const std::string bestKey = BestScoreKey();
    if (PlayerPrefs::HasKey(bestKey))
        highScore = PlayerPrefs::GetInt(bestKey);
    else
        PlayerPrefs::SetDefault(bestKey, 0);
    ShowScore();

    firstQuests = PlayerPrefs::GetInt(keys::kFirstQuests);

    if (PlayerPrefs::HasKey(keys::kCoins)) {
        coins = PlayerPrefs::GetInt(keys::kCoins);
    } else {
        PlayerPrefs::SetDefault(keys::kCoins, 0);
        coins = 0;
    }
    savedCoins = coins;
    SetTextInt(coinText, coins);

    adsShownCount = PlayerPrefs::GetInt(keys::kAdsShownCount);
    isWallTapStage = false;

    SetUpQuestAtStart();

    if (PlayerPrefs::HasKey(keys::kGiftCount)) {
        giftCount = PlayerPrefs::GetInt(keys::kGiftCount);
        if (giftCount == 1) {
            const std::string text = PlayerPrefs::GetString(keys::kFirstGiftTime);
            uint64_t ticks = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), ticks);
            if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
                // A damaged time stamp counts as "just now": the second gift waits its full time.
                Log::Warn("Run: saved \"First Gift Time\" '{}' is not a tick count; the gift timer restarts", text);
                ticks = LocalClock::NowTicks();
                PlayerPrefs::SetString(keys::kFirstGiftTime, std::to_string(ticks));
            }
            firstGiftTime = ticks;
        }
    } else {
        giftCount = 0;
        PlayerPrefs::SetInt(keys::kGiftCount, 0);
    }

    if (PlayerPrefs::HasKey(keys::kTemporaryGiftRaceCount)) {
        temporaryGiftRaceCount = PlayerPrefs::GetInt(keys::kTemporaryGiftRaceCount);
    } else {
        temporaryGiftRaceCount = 6;
        PlayerPrefs::SetInt(keys::kTemporaryGiftRaceCount, 6);
    }

    // The finish panel's buttons (free gift, quest reward, win a new car) are wired with the finish panel.

    // The zombie death effects: a ring of 8 parked under the road.
    zombieDeathFx.clear();
    if (zombieDeathFxTemplate && road) {
        zombieDeathFx.reserve(8);
        for (int i = 0; i < 8; ++i) {
            GameObject& fx = Instantiate(zombieDeathFxTemplate);
            const glm::quat rotation = fx.transform().rotation();
            fx.transform().SetPosition({0, -100, 0});
            fx.transform().SetParent(&road->transform(), true);
            fx.transform().SetRotation(rotation);
            zombieDeathFx.push_back(&fx);
        }
    }

    // The crash's effect and driver, and a ring of shield bursts, parked hidden.
    auto park = [](const Template& t) -> GameObject* {
        if (!t) return nullptr;
        GameObject& go = Instantiate(t);
        go.SetActive(false);
        return &go;
    };
    carCrashFxInstance = park(carCrashFx);
    playerDeathInstance = park(playerDeath);
    shieldExplodeFx.clear();
    for (int i = 0; i < 3 && shieldExplode; ++i) shieldExplodeFx.push_back(park(shieldExplode));

    raceCount = PlayerPrefs::GetInt(keys::kRaceCount);
    // A shield won by a video lasts for the run of the video and the two after it.
    if (raceCount >= Mathf::AddClamped(PlayerPrefs::GetInt(keys::kRaceCountOnStartShieldReward), 3))
        PlayerPrefs::SetInt(keys::kTempShield, 0);

    if (shield4AdButton) {
        const bool offer = !traits.noShield && PlayerPrefs::GetInt(keys::kHasShield) == 0 &&
                           PlayerPrefs::GetInt(keys::kTempShield) == 0;
        shield4AdButton->SetActive(offer);
        if (offer)
            if (auto* b = shield4AdButton->GetComponent<Button>()) {
                b->onClick.RemoveAllListeners();
                b->onClick.AddListener([this] { ShieldAd(); });
            }
    }
}

void GameManager::StartGame() {
    if (!traits.noShield && shield4AdButton) shield4AdButton->SetActive(false);
    if (screenRecordButton) screenRecordButton->SetActive(false);

    if (traits.windingRoad) {
        Time::timeScale = 1;
        if (!levelSounds.empty()) run_sound::Car(levelSounds[Random::Range(0, static_cast<int>(levelSounds.size()))]);
        OnActivateSmokes.Invoke();
    }

    run_sound::Accelerate();
    if (pausePanel) pausePanel->SetActive(false);
    if (pauseButton) pauseButton->SetActive(true);

    if (SavedIs1(keys::kGameStartedFirstTime) && PlayerPrefs::GetInt(keys::kShownFirstTutorial) == 0) {
        // A fresh installation: the swerve tutorial first; its OK button starts the run.
        ShowTutorial(firstTutorial);
        PlayerPrefs::SetInt(keys::kShownFirstTutorial, 1);
        if (startButton) startButton->SetActive(false);
        if (startPanel) startPanel->SetActive(false);
        Time::timeScale = 0;
    } else {
        if (!isShownZombielandTutorial && traits.zombieTutorial) {
            ShowTutorial(zombieTutorial);
            PlayerPrefs::SetInt(keys::kShownZombieTutorial, 1);
            Time::timeScale = 0;
        }
        isGameStarted = true;
        if (startButton) startButton->SetActive(false);
        if (startPanel) startPanel->SetActive(false);
    }

    if (road) startRoadPosition = road->transform().position().z;

    if (traits.pointsForCoins && !startWithReplay && rallyScoreforCoinsImage) rallyScoreforCoinsImage->SetActive(true);
}

void GameManager::Update() {
    if (Input::GetKeyDown(KeyCode::Escape) && isPaused) LeaveFor(Menus::MainMenu, true, loadingPanel);
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (!isPaused) Pause();
        // The back key closes the trial car's panel and puts the finish panel's offers up instead.
        if (tempGiftCar && tempGiftCar->IsShowing()) tempGiftCar->CloseToFinishPanel();
    }
    if (isWallTapStage) WallTapTimerStep();
}

void GameManager::Pause() {
    Time::timeScale = 0;
    isPaused = true;
    run_sound::Button(pauseTapSound);
    run_sound::PauseCar();
    run_sound::PauseEngine();
    if (pausePanel) pausePanel->SetActive(true);
    if (pauseButton) pauseButton->SetActive(false);
    if (startWallTapTimer && wallTapMask) wallTapMask->SetActive(false);
}

void GameManager::Resume() {
    isPaused = false;
    if (pausePanel) pausePanel->SetActive(false);
    // A pause over the finish panel goes back to the panel as it was: frozen (or with its confetti falling), and
    // without the pause key, which the panel would cover.
    const bool onFinishPanel = finish && finish->IsUp();
    if (pauseButton) pauseButton->SetActive(!onFinishPanel);
    Time::timeScale = onFinishPanel ? finish->panelTimeScale : 1;
    run_sound::Button(pauseTapSound);
    run_sound::ResumeCar();
    run_sound::ResumeEngine();
    // The timer mask stays hidden until the timer's own hide step; the timer itself keeps counting.
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused && isGameStarted) Pause();
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// --- Leaving the run ---

bool GameManager::FadeInto(const LevelSettings& car, std::string_view scene) {
    return Services::FadeToScene(car.fadePanel, std::string(scene), 1.f);
}

void GameManager::BackToMenu() { LeaveFor(Menus::MainMenu, false, loadingPanel); }

void GameManager::RestartLevel() {
    run_sound::Button(resultButtonSound);
    const LevelSettings* car = RunCar();
    if (!car) return;
    // Time runs again only for a scene change that is under way: a failed one leaves the run paused as it was.
    if (FadeInto(*car, MapChoice::ChooseScene(*car, MapChoice::Draw::AnyMap))) Time::timeScale = 1;
}

void GameManager::RandomCars() {
    unlockedCars.clear();
    const int current = PlayerPrefs::GetInt(keys::kCurrentCar);
    for (int i = 0; i < static_cast<int>(carsSO.size()); ++i)
        if (i != current && SavedIs1(keys::CarUnlock(carsSO[i].carName))) unlockedCars.push_back(i);
}

void GameManager::RandomLevel() {
    run_sound::Button(resultButtonSound);
    RandomCars();
    if (unlockedCars.empty()) {
        Log::Warn("Run: no other unlocked car to race");
        return;
    }
    const int carIndex = unlockedCars[Random::Range(0, static_cast<int>(unlockedCars.size()))];
    // The car, the end of a trial car and the car's quest are saved together.
    PlayerPrefs::Transaction start;
    PlayerPrefs::SetInt(keys::kCurrentCar, carIndex);
    if (SavedIs1(keys::kTemporaryGift)) SavedProgress::EndTemporaryGift();
    if (questSelection) questSelection->SelectQuest(carIndex);
    const LevelSettings& car = carsSO[carIndex];
    if (FadeInto(car, MapChoice::ChooseScene(car, MapChoice::Draw::FirstThree))) Time::timeScale = 1;
}

void GameManager::RouletteScene() {
    run_sound::Button(resultButtonSound);
    // Time runs again only for a scene change that is under way.
    if (LeaveFor(Menus::Roulette, false, loadingPanel)) Time::timeScale = 1;
}

void GameManager::CarsLevel() {
    run_sound::Button(resultButtonSound);
    if (LeaveFor(Menus::Cars, true, loadingPanel)) Time::timeScale = 1;
}

void GameManager::SettingsLevel() {
    run_sound::Button(resultButtonSound);
    LeaveFor(Menus::Settings, true, loadingPanel);
}

Routine GameManager::GooseCackles() {
    co_await WaitForSeconds{3};
    for (;;) {
        co_await WaitForSeconds{Random::Range(0.f, 3.f)};
        run_sound::Goose();
    }
}

// --- Shield for a video (offered on the start panel) ---

void GameManager::ShieldAd() {
    run_sound::Button(resultButtonSound);
    run_sound::PauseCar();
    if (shield4AdButton) shield4AdButton->SetActive(false);
    GameManager* self = this;
    const bool shown = Services::ShowRewardedVideo([self] {
        if (instance == self) self->HandleShowResultShield();
    });
    if (!shown) run_sound::ResumeCar();
}

void GameManager::HandleShowResultShield() {
    // The shield, the video count and a video quest's progress are saved together.
    PlayerPrefs::Transaction reward;
    PlayerPrefs::SetInt(keys::kTempShield, 1);
    OnCheckShield.Invoke();
    PlayerPrefs::SetInt(keys::kRaceCountOnStartShieldReward, raceCount);
    run_sound::ResumeCar();
    adsShownCount = Mathf::AddClamped(adsShownCount, 1);
    PlayerPrefs::SetInt(keys::kAdsShownCount, adsShownCount);
    if (currentQuest && currentQuest->type == QuestInfo::Type::Ads) IncreaseQuest(QuestInfo::Type::Ads);
    AnalyticsService::ShowAds(adsShownCount);
    AnalyticsService::AdvertisementEvent("Ad_For_Shield_Shown");
}

void GameManager::WriteSummary(nlohmann::json& out) const {
    out["isGameStarted"] = isGameStarted;
    out["isPaused"] = isPaused;
    out["isWallTapStage"] = isWallTapStage;
    out["startWallTapTimer"] = startWallTapTimer;
    out["isWallTapStageFinished"] = isWallTapStageFinished;
    out["wallTapTime"] = wallTapTime;
    out["hasShield"] = hasShield;
    out["isHideObstacle"] = isHideObstacle;
    out["isBeaten"] = isBeaten;
    out["internetConnected"] = internetConnected;
    out["score"] = score;
    out["highScore"] = highScore;
    out["coins"] = coins;
    out["collectMultiplier"] = collectMultiplier;
    out["collectScoreForCoins"] = collectScoreForCoins;
    out["currentCar"] = currentCar;
    out["currentQuestScore"] = currentQuestScore;
    out["questReward"] = questReward;
    out["raceCount"] = raceCount;
    out["temporaryGiftRaceCount"] = temporaryGiftRaceCount;
    out["giftCount"] = giftCount;
    out["adsShownCount"] = adsShownCount;
    out["zombieFxIndex"] = zombieFxIndex;
    out["startRoadPosition"] = startRoadPosition;
    out["timeScale"] = Time::timeScale;
    out["crashState"] = crashState;
}

}  // namespace vx
