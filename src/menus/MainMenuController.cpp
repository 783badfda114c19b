/*
 * Runs the menu from entry to the start of a race. Awake prepares saved progress, wires the
 * buttons and fills the texts; after that, button handlers, the back key in Update and two
 * asynchronous answers (connectivity and sign-in) drive the screen. Play settles the current car,
 * then its quest, then a map, and hands the scene to the fader. The consent key and
 * internetConnected together decide when the leaderboard button first appears, whichever of the
 * two comes last. The static instance tells late answers whether this menu is still there.
 */
#include "menus/MainMenuController.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "menus/MenuNavigation.h"
#include "menus/QualitySettingsLevel.h"
#include "menus/SceneFader.h"
#include "services/AnalyticsService.h"
#include "services/GPSLogin.h"
#include "services/Localize.h"
#include "services/MapChoice.h"
#include "services/NotificationController.h"
#include "services/SavedProgress.h"
#include "services/SavedProgressKeys.h"
#include "services/Services.h"
#include "services/SoundManager.h"

namespace vx {

namespace {

void Show(Button* b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}

void Show(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Replaces the button's listeners instead of adding one, so a button can be wired again, as
// okButton is at each error, and still run one handler per press.
void Wire(Button* b, std::function<void()> f) {
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(f));
}

void OpenLink(const std::string& url, const char* what) {
    if (url.empty() || !Application::OpenURL(url)) Log::Warn("main menu: the {} could not be opened", what);
}

// The race scene of a map; a map whose scene is not part of this build falls back to the first of the car's maps
// that is, then to City, so Play always starts a race when there is one to start.
std::optional<std::string> PlayableScene(const LevelSettings& car, Levels drawn) {
    const std::string_view name = LevelName(drawn);
    if (SceneManager::Exists(name)) return std::string(name);
    for (Levels other : car.level)
        if (SceneManager::Exists(LevelName(other))) {
            Log::Warn("main menu: no {} race in this build; racing {} instead", name, LevelName(other));
            return std::string(LevelName(other));
        }
    if (SceneManager::Exists(LevelName(Levels::City))) {
        Log::Warn("main menu: none of car \"{}\"'s maps is in this build; racing City", car.carName);
        return std::string(LevelName(Levels::City));
    }
    // With no scene to load, StartGame gives the button back and stays on the menu.
    return std::nullopt;
}

}  // namespace

// Null when currentCar lies outside the catalogue, an empty one included, so callers check before
// use. The pointer leads into soLevelSettings and must not be kept across a change to that vector.
const LevelSettings* MainMenuController::levelSettings() const {
    if (currentCar < 0 || currentCar >= static_cast<int>(soLevelSettings.size())) return nullptr;
    return &soLevelSettings[static_cast<std::size_t>(currentCar)];
}

void MainMenuController::Awake() {
    Application::targetFrameRate = 60;
    // The first menu keeps the slot, and OnDestroy clears it only for its owner.
    if (!instance) instance = this;
    // The time scale is static, so a value set in another scene would otherwise carry over into
    // the menu.
    Time::timeScale = 1;
    textBuffer.reserve(48);

    // The graphics level the player chose (the full look on a first start).
    QualitySettingsLevel::Apply(QualitySettingsLevel::SavedLevel(), true);

    internetConnected = false;
    MainMenuController* self = this;
    Services::CheckConnectivity(*this, [self](bool ok) {
        // The answer may come after this menu is destroyed. The captured pointer is only compared
        // here, and is used once the comparison shows that this menu is still the current one.
        if (instance != self) return;
        self->internetConnected = ok;
        if (ok) self->ShowPSButton();
    });

    if (SoundManager::instance && !SoundManager::instance->isMainMenuSound)
        SoundManager::instance->MenuSound(levelSound, Menus::MainMenu);

    AnalyticsService::StartUp();
    // Comes before the coin text, the difficulty and ShowCar below, which show the values it
    // prepares.
    InitSavedProgress();
    if (!soLevelSettings.empty()) PlayerPrefs::SetInt(keys::CarUnlock(soLevelSettings[0].carName), 1);
    WireButtons();

    // A key that was never written counts as no consent too. The rest of Awake still runs behind
    // the panel, so the menu is ready when PrivacyAccept shows the buttons.
    if (PlayerPrefs::GetInt(keys::kPrivacyPolicy) != 1) {
        Show(privacyPolicyPanel, true);
        ShowMainButtons(false);
    }
    coins = PlayerPrefs::GetInt(keys::kCoins);
    ShowCoinText(coins);
    ShowHardness(PlayerPrefs::GetInt(keys::kHardness));
    ShowCar();
}

void MainMenuController::ShowCar() {
    const LevelSettings* car = levelSettings();
    if (!car) return;
    if (showCar) showCar(currentCar);
    if (carNameText) {
        std::string name = car->carName;
        // toupper is undefined for negative values, which a plain char can hold for bytes above
        // 127, hence the cast to unsigned char.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        carNameText->SetText(name);
    }
}

void MainMenuController::Start() {
    MainMenuController* self = this;
    GPSLogin::SignIn([self](SignInStatus status) {
        if (instance == self) self->ProcessAuthenticationRequest(status);
    });
}

void MainMenuController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainMenuController::InitSavedProgress() {
    firstQuests = SavedProgress::InitSavedProgress(soLevelSettings);
    questSelection.emplace(quests);
    // Must be set before levelSettings() is called below, since that looks up the car by this
    // index.
    currentCar = SavedProgress::CurrentCar(soLevelSettings);
    if (const LevelSettings* car = levelSettings(); car && SceneFader::instance)
        SceneFader::instance->SetUpFadePanel(car->fadePanel);
    else if (!SceneFader::instance)
        Log::Warn("main menu: no scene fader; Play loads the race uncovered");
}

// Two buttons are wired elsewhere: gpsButton in ShowPSButton and okButton in ErrorPanel.
void MainMenuController::WireButtons() {
    Wire(startGame, [this] { StartGame(); });
    Wire(carsButton, [this] { StartCoroutine(SelectMenu(Menus::Cars, carsButtonSound)); });
    Wire(carsRoulette, [this] { StartCoroutine(SelectMenu(Menus::Roulette, rouletteButtonSound)); });
    Wire(settingsButton, [this] { StartCoroutine(SelectMenu(Menus::Settings, settingsButtonSound)); });
    Wire(socialButton, [this] {
        Click(socialButtonSound);
        OpenLink(socialUrl, "social page");
    });
    Wire(yesButton, [this] { QuitGame(); });
    Wire(noButton, [this] {
        isQuitPanel = false;
        ReturnToMainMenu();
    });
    Wire(privacyAcceptButton, [this] { PrivacyAccept(); });
    Wire(readPrivacyButton, [this] { OpenLink(privacyPolicyUrl, "privacy policy"); });
    Wire(readTermsButton, [this] { OpenLink(termsUrl, "terms of service"); });
    Wire(privacyQuitButton, [this] { QuitGame(); });
    // The index is captured by value, so each button keeps its own difficulty after the loop ends.
    for (int i = 0; i < static_cast<int>(hardnessButtons.size()); ++i)
        Wire(hardnessButtons[static_cast<std::size_t>(i)], [this, i] { SetHardness(i); });
}

void MainMenuController::Click(const AudioClipPtr& clip) {
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound(clip);
}

void MainMenuController::ShowMainButtons(bool shown) {
    Show(carsButton, shown);
    Show(startGame, shown);
    Show(carsRoulette, shown);
    Show(socialButton, shown);
    Show(gpsButton, shown);
}

void MainMenuController::ShowCoinText(int value) {
    if (!coinText) return;
    // The longest int, -2147483648, takes 11 characters, so 16 are enough. to_chars writes no
    // terminating zero, so the length comes from the returned pointer.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    coinText->SetText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void MainMenuController::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // The best-runs list lies over the menu: the back key closes it first.
        if (GameObject* bestRuns = GameObject::Find("BestRunsScreen")) {
            Destroy(*bestRuns);
        } else if (isQuitPanel) {
            isQuitPanel = false;
            ReturnToMainMenu();
        } else {
            Show(quitPanel, true);
            ShowMainButtons(false);
            isQuitPanel = true;
        }
    }
    ShowFreeSpin();
}

void MainMenuController::ShowFreeSpin() {
    if (!notifications) return;
    const float left = notifications->secondsLeft;
    // Whole seconds, rounded down: 0.4 s left gives 0 and still counts as waiting, while exactly 0
    // or less gives -1, which means ready.
    const int whole = left > 0 ? static_cast<int>(left) : -1;
    // Runs every frame but touches the texts only when the shown second changes. shownSpinSeconds
    // starts at -2, a value never computed here, so the first call always goes through.
    if (whole == shownSpinSeconds) return;
    // The caption changes only between waiting and ready; the time every second, into a fixed buffer.
    if (freeSpinCaption && (shownSpinSeconds < 0) != (whole < 0))
        freeSpinCaption->Show(whole < 0 ? LocaleKey("dailySpinReady") : LocaleKey("dailySpinIn"));
    shownSpinSeconds = whole;
    if (!freeSpinText) return;
    if (whole < 0) {
        freeSpinText->SetText("");
        return;
    }
    char buf[24];
    // For example 3725 seconds: 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5 give
    // "1:02:05".
    const int n = std::snprintf(buf, sizeof buf, "%d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    freeSpinText->SetText(std::string_view(buf, static_cast<std::size_t>(n > 0 ? n : 0)));
}

void MainMenuController::StartGame() {
    // Blocks a second press while the race is being prepared and the screen fades.
    if (startGame) startGame->interactable = false;
    const int before = currentCar;
    currentCar = SavedProgress::EnsureCurrentCarUnlocked(soLevelSettings);
    const LevelSettings* car = levelSettings();
    if (!car) {
        Log::Error("main menu: no car catalogue; cannot start a race");
        return;
    }
    // The car may have changed since the menu opened (a gift car ended, a car was locked): its own cover then.
    if (currentCar != before) {
        if (SceneFader::instance) SceneFader::instance->SetUpFadePanel(car->fadePanel);
        ShowCar();
    }
    // Waits until currentCar is final, because the quest is selected for that car.
    if (questSelection) questSelection->SelectQuest(currentCar);
    if (SoundManager::instance) SoundManager::instance->StopCarSound();

    // This keeps the map as drawn. PlayableScene may replace it with another, so lastChosenMap,
    // set further down, can name a different map from level.
    level = MapChoice::Choose(*car, MapChoice::Draw::AnyMap);
    const std::optional<std::string> scene = PlayableScene(*car, *level);
    Click(playButtonSound);
    // The saved flag limits this event to the first press of Play; it is written right after the
    // event is sent.
    if (PlayerPrefs::GetInt(keys::kFirstTimePlayButtonPress) != 1) {
        AnalyticsService::FunnelConversion("First_Time_Play_Button_Pressed");
        PlayerPrefs::SetInt(keys::kFirstTimePlayButtonPress, 1);
    }
    if (!scene) {
        Log::Error("main menu: no race scene in this build; staying on the menu");
        if (startGame) startGame->interactable = true;
        if (screen) MenuNavigation::Rearm(*screen);
        return;
    }
    lastChosenMap = *scene;
    if (SceneFader::instance)
        SceneFader::instance->FadeIn(*scene, 1);
    else
        Services::FadeToScene(car->fadePanel, *scene, 1);
}

// The clip is passed by value because the coroutine resumes after its caller has returned; a
// reference could then point to a clip that is gone.
Routine MainMenuController::SelectMenu(Menus menu, AudioClipPtr clip) {
    co_await WaitForRealSeconds{0.1f};
    Click(clip);
    if (!MenuNavigation::Open(menu, loadingPanel, screen) && menu == Menus::Roulette)
        Log::Info("main menu: the free spin waits for the roulette screen; the coins are paid");
}

void MainMenuController::SetHardness(int hardness) {
    PlayerPrefs::SetInt(keys::kHardness, hardness);
    ShowHardness(hardness);
}

void MainMenuController::ShowHardness(int hardness) {
    // The chosen difficulty's button is the one that can't be pressed, which marks it as selected.
    // A value that matches no button leaves them all pressable.
    for (int i = 0; i < static_cast<int>(hardnessButtons.size()); ++i)
        if (Button* b = hardnessButtons[static_cast<std::size_t>(i)]) b->interactable = i != hardness;
}

void MainMenuController::Reward() {
    // Without consent no coins are paid.
    if (PlayerPrefs::GetInt(keys::kPrivacyPolicy) == 1) StartCoroutine(RewardCoins());
}

Routine MainMenuController::RewardCoins() {
    int shown = coins;
    // The full reward is added to the stored balance at once and only the display counts up, so
    // leaving the menu halfway through costs the player nothing.
    coins = PlayerPrefs::AddInt(keys::kCoins, kRewardCoins);
    if (rewardBanner) {
        rewardBanner->SetActive(true);
        rewardBanner->transform().SetAsLastSibling();
    }
    while (shown < coins) {
        // Four coins a frame: the 100 of the reward take 25 frames. The inner check on coins stops
        // the count exactly at the new balance.
        for (int i = 0; i < 4 && shown < coins; ++i) {
            ++shown;
            ShowCoinText(shown);
        }
        co_await NextFrame{};
    }
    // Awaited and not started on its own, so the banner stays up until the roulette has been asked
    // to open.
    co_await SelectMenu(Menus::Roulette, rouletteButtonSound);
    if (rewardBanner) rewardBanner->SetActive(false);
}

void MainMenuController::ErrorPanel() {
    Show(errorPanel, true);
    if (errorPanel) errorPanel->transform().SetAsLastSibling();
    ShowMainButtons(false);
    isQuitPanel = true;
    Wire(okButton, [this] {
        isQuitPanel = false;
        Show(errorPanel, false);
        Show(carsButton, true);
        Show(startGame, true);
        Show(carsRoulette, true);
        Show(socialButton, true);
        Show(gpsButton, true);
    });
}

void MainMenuController::PrivacyAccept() {
    // Stored before ShowPSButton is called below, which shows the leaderboard button only when
    // this key is 1.
    PlayerPrefs::SetInt(keys::kPrivacyPolicy, 1);
    AnalyticsService::FunnelConversion("First_Launch");
    Show(privacyPolicyPanel, false);
    Show(carsButton, true);
    Show(startGame, true);
    Show(carsRoulette, true);
    Show(socialButton, true);
    // If the connectivity answer is still pending, its callback in Awake shows the button later.
    if (internetConnected) ShowPSButton();
}

void MainMenuController::ReturnToMainMenu() {
    Show(quitPanel, false);
    Show(carsButton, true);
    Show(startGame, true);
    Show(carsRoulette, true);
    Show(socialButton, true);
    Show(gpsButton, true);
}

void MainMenuController::QuitGame() { Application::Quit(); }

// Called on a good connectivity answer and on consent. Before consent it sets the picture and the
// handler but leaves the button as it is.
void MainMenuController::ShowPSButton() {
    if (gpsImage && !gsSprites.empty()) gpsImage->sprite = gsSprites[0];
    if (PlayerPrefs::GetInt(keys::kPrivacyPolicy) == 1) Show(gpsButton, true);
    Wire(gpsButton, [this] { GPSLeaderboard(); });
}

// A press does nothing while offline; a player who is online but not signed in gets the error
// panel.
void MainMenuController::GPSLeaderboard() {
    if (!internetConnected) return;
    if (GPSLogin::IsSignedIn())
        GPSLogin::ShowLeaderboards();
    else
        ErrorPanel();
}

void MainMenuController::ProcessAuthenticationRequest(SignInStatus status) {
    if (status == SignInStatus::Success && GPSLogin::instance) GPSLogin::instance->isLogIn = true;
}

// Scene objects that were not set read as hidden or empty. The difficulty comes straight from the
// saved key, and the free spin's time is left out when there is no notification controller.
void MainMenuController::WriteSummary(nlohmann::json& out) const {
    out["coins"] = coins;
    out["coinText"] = coinText ? coinText->text() : std::string();
    out["consentPanel"] = privacyPolicyPanel && privacyPolicyPanel->activeSelf();
    out["quitPanel"] = quitPanel && quitPanel->activeSelf();
    out["errorPanel"] = errorPanel && errorPanel->activeSelf();
    out["isQuitPanel"] = isQuitPanel;
    out["internetConnected"] = internetConnected;
    out["gpsButton"] = gpsButton && gpsButton->gameObject().activeSelf();
    out["chosenMap"] = level ? std::string(LevelName(*level)) : std::string();
    out["currentCar"] = currentCar;
    out["hardness"] = PlayerPrefs::GetInt(keys::kHardness);
    if (notifications) out["freeSpinSecondsLeft"] = notifications->secondsLeft;
}

}  // namespace vx
