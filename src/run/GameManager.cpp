// Run controller: set-up, the first tap, pause and the back key, leaving the run, the summary.
#include "run/GameManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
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
#include "services/GameData.h"
#include "services/MapChoice.h"
#include "services/Services.h"

namespace vx {

namespace {
bool SavedIs1(std::string_view key) { return PlayerPrefs::GetInt(key) == 1; }
}  // namespace

std::string GameManager::BestScoreKey() { return "Best Score" + SceneManager::ActiveSceneName(); }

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
    const int index = SavedIs1("TemporaryGift") ? PlayerPrefs::GetInt("TempCar") : PlayerPrefs::GetInt("Current Car");
    if (index >= 0 && index < static_cast<int>(carsSO.size())) return &carsSO[index];
    Log::Error("Run: saved car index {} is outside the catalogue of {} cars, using the starter car", index,
               carsSO.size());
    return carsSO.empty() ? nullptr : &carsSO[0];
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

    traits = MapTraits::ForScene(SceneManager::ActiveSceneName());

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

    isShownWallTapTutorial = SavedIs1("ShownWallTapTutorial");
    isShownZombielandTutorial = SavedIs1("ShownZombieTutorial");

    LayOutTouchAreas();

    currentCar = SavedIs1("TemporaryGift") ? PlayerPrefs::GetInt("TempCar") : PlayerPrefs::GetInt("Current Car");
    if (currentCar < 0 || currentCar >= static_cast<int>(carsSO.size())) {
        Log::Error("Run: saved car index {} is outside the catalogue, racing the starter car", currentCar);
        currentCar = 0;
    }

    score = 0;
    const std::string bestKey = BestScoreKey();
    if (PlayerPrefs::HasKey(bestKey))
        highScore = PlayerPrefs::GetInt(bestKey);
    else
        PlayerPrefs::SetInt(bestKey, 0);
    ShowScore();

    firstQuests = PlayerPrefs::GetInt("FirstQuests");

    if (PlayerPrefs::HasKey("Coins")) {
        coins = PlayerPrefs::GetInt("Coins");
    } else {
        PlayerPrefs::SetInt("Coins", 0);
        coins = 0;
    }
    SetTextInt(coinText, coins);

    adsShownCount = PlayerPrefs::GetInt("AdsShownCount");
    isWallTapStage = false;

    SetUpQuestAtStart();

    if (PlayerPrefs::HasKey("Gift Count")) {
        giftCount = PlayerPrefs::GetInt("Gift Count");
        if (giftCount == 1) {
            const std::string text = PlayerPrefs::GetString("First Gift Time");
            uint64_t ticks = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), ticks);
            if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
                // A damaged time stamp counts as "just now": the second gift waits its full time.
                Log::Warn("Run: saved \"First Gift Time\" '{}' is not a tick count; the gift timer restarts", text);
                ticks = FinishPanel::LocalTicksNow();
                PlayerPrefs::SetString("First Gift Time", std::to_string(ticks));
            }
            firstGiftTime = ticks;
        }
    } else {
        giftCount = 0;
        PlayerPrefs::SetInt("Gift Count", 0);
    }

    if (PlayerPrefs::HasKey("TemporaryGiftRaceCount")) {
        temporaryGiftRaceCount = PlayerPrefs::GetInt("TemporaryGiftRaceCount");
    } else {
        temporaryGiftRaceCount = 6;
        PlayerPrefs::SetInt("TemporaryGiftRaceCount", 6);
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

    raceCount = PlayerPrefs::GetInt("RaceCount");
    // A shield won by a video lasts for the run of the video and the two after it.
    if (raceCount >= Mathf::AddClamped(PlayerPrefs::GetInt("Race Count On Start Shield Reward"), 3))
        PlayerPrefs::SetInt("Temp Shield", 0);

    if (shield4AdButton) {
        const bool offer =
            !traits.noShield && PlayerPrefs::GetInt("Has Shield") == 0 && PlayerPrefs::GetInt("Temp Shield") == 0;
        shield4AdButton->SetActive(offer);
        if (offer)
            if (auto* b = shield4AdButton->GetComponent<Button>()) {
                b->onClick.RemoveAllListeners();
                b->onClick.AddListener([this] { ShieldAd(); });
            }
    }

    if (GameData::IsLoaded())
        levelLeaderboard = GameData::Get().build.LeaderboardFor(SceneManager::ActiveSceneName()).value_or("");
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

    if (SavedIs1("GameStartedFirstTime") && PlayerPrefs::GetInt("ShownFirstTutorial") == 0) {
        // A fresh installation: the swerve tutorial first; its OK button starts the run.
        ShowTutorial(firstTutorial);
        PlayerPrefs::SetInt("ShownFirstTutorial", 1);
        if (startButton) startButton->SetActive(false);
        if (startPanel) startPanel->SetActive(false);
        Time::timeScale = 0;
    } else {
        if (!isShownZombielandTutorial && traits.zombieTutorial) {
            ShowTutorial(zombieTutorial);
            PlayerPrefs::SetInt("ShownZombieTutorial", 1);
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
    if (Input::GetKeyDown(KeyCode::Escape) && isPaused) {
        if (SceneManager::Exists("MainMenu")) {
            SceneManager::LoadSceneAsync("MainMenu");
            if (loadingPanel) loadingPanel->SetActive(true);
        } else {
            Log::Warn("Run: no \"MainMenu\" scene to go back to");
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (!isPaused) Pause();
        // The back key closes the trial car's panel and puts the finish panel's offers up instead.
        if (tempGiftCar && tempGiftCar->IsShowing()) {
            tempGiftCar->HidePanel();
            if (finish) finish->FinishPanelContent();
        }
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
    if (pauseButton) pauseButton->SetActive(true);
    Time::timeScale = 1;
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

void GameManager::BackToMenu() { SceneManager::LoadScene("MainMenu"); }

void GameManager::RestartLevel() {
    run_sound::Button(resultButtonSound);
    const LevelSettings* car = RunCar();
    if (!car) return;
    // Time runs again only for a scene change that is under way: a failed one leaves the run paused as it was.
    if (FadeInto(*car, MapChoice::ChooseScene(*car, MapChoice::Draw::AnyMap))) Time::timeScale = 1;
}

void GameManager::RandomCars() {
    unlockedCars.clear();
    const int current = PlayerPrefs::GetInt("Current Car");
    for (int i = 0; i < static_cast<int>(carsSO.size()); ++i)
        if (i != current && SavedIs1("Car Unlock" + carsSO[i].carName)) unlockedCars.push_back(i);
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
    PlayerPrefs::SetInt("Current Car", carIndex);
    if (SavedIs1("TemporaryGift")) {
        PlayerPrefs::SetInt("TemporaryGift", 0);
        PlayerPrefs::SetInt("TemporaryGiftRaceCount",
                            Mathf::AddClamped(PlayerPrefs::GetInt("RaceCount"), SavedIs1("AllTempCarShown") ? 18 : 6));
    }
    if (questSelection) questSelection->SelectQuest(carIndex);
    const LevelSettings& car = carsSO[carIndex];
    if (FadeInto(car, MapChoice::ChooseScene(car, MapChoice::Draw::FirstThree))) Time::timeScale = 1;
}

void GameManager::RouletteScene() {
    run_sound::Button(resultButtonSound);
    if (SceneManager::LoadScene("Roulette")) Time::timeScale = 1;
}

void GameManager::CarsLevel() {
    run_sound::Button(resultButtonSound);
    // The loading cover goes up only over a load that will take it down.
    if (SceneManager::LoadSceneAsync("Cars").failed) return;
    Time::timeScale = 1;
    if (loadingPanel) loadingPanel->SetActive(true);
}

void GameManager::SettingsLevel() {
    run_sound::Button(resultButtonSound);
    if (SceneManager::LoadSceneAsync("Settings").failed) return;
    if (loadingPanel) loadingPanel->SetActive(true);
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
    PlayerPrefs::SetInt("Temp Shield", 1);
    OnCheckShield.Invoke();
    PlayerPrefs::SetInt("Race Count On Start Shield Reward", raceCount);
    run_sound::ResumeCar();
    adsShownCount = Mathf::AddClamped(adsShownCount, 1);
    PlayerPrefs::SetInt("AdsShownCount", adsShownCount);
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
