/*
 * Puts the process-wide state of the game back to its starting values, so that another engine run
 * in the same process does not inherit anything listed here. It empties the static events, drops
 * the installed services and platform backends, forgets remembered choices and nulls the instance
 * pointers.
 */
#include "scenes/GameReset.h"

#include "engine/Clock.h"
#include "menus/CreditsController.h"
#include "menus/MainMenuController.h"
#include "menus/MobileUtilsScript.h"
#include "menus/QualitySettingsLevel.h"
#include "menus/RouletteController.h"
#include "menus/SceneFader.h"
#include "menus/ScrollRectSelection.h"
#include "menus/SettingsController.h"
#include "platform/Advertisement.h"
#include "platform/Analytics.h"
#include "platform/GameServices.h"
#include "platform/Notifications.h"
#include "run/CarControllerMobile.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "run/WaterUVManager.h"
#include "services/AdsController.h"
#include "services/ChooseLanguage.h"
#include "services/GPSLogin.h"
#include "services/Locale.h"
#include "services/LocalizeBase.h"
#include "services/Services.h"
#include "services/SoundManager.h"
#include "track/TrackSpawner.h"

namespace vx {

// EngineSetup::Stop calls this after Engine::Shutdown. A new static event or instance pointer
// needs its own line here, or its old value carries over into the next run.
void GameReset() {
    // These events are static and outlive the objects that listen to them; a handler left behind
    // would be called in the next run with its object gone.
    GameManager::OnHide.Clear();
    GameManager::OnRespawnPowerUps.Clear();
    GameManager::OnActivateSmokes.Clear();
    GameManager::OnActivateExhaust.Clear();
    GameManager::OnDeactivateExhaust.Clear();
    GameManager::OnTutorialWallTap.Clear();
    GameManager::OnCheckShield.Clear();
    Services::Reset();
    LocalClock::Reset();
    Advertisement::SetService(nullptr);
    Analytics::SetBackend(nullptr);
    GameServices::SetPlatform(nullptr);
    Notifications::SetScheduler(nullptr);
    // An empty optional means that no level was given, which is different from level 0.
    QualitySettingsLevel::commandLineLevel.reset();
    MainMenuController::lastChosenMap.clear();
    // The next engine run loads its language anew from its own saved progress.
    Locale::Reset();
    LocalizeBase::OnLanguageChanged.Clear();

    // Each of these clears itself when its object goes; after a shutdown none may be left pointing at freed memory.
    GameManager::instance = nullptr;
    CarControllerMobile::instance = nullptr;
    FinishPanel::instance = nullptr;
    TemporaryGiftCar::instance = nullptr;
    WaterUVManager::instance = nullptr;
    TrackSpawner::instance = nullptr;
    AdsController::instance = nullptr;
    GPSLogin::instance = nullptr;
    SoundManager::instance = nullptr;
    SceneFader::instance = nullptr;
    MainMenuController::instance = nullptr;
    SettingsController::instance = nullptr;
    CreditsController::instance = nullptr;
    MobileUtilsScript::instance = nullptr;
    ScrollRectSelection::instance = nullptr;
    RouletteController::instance = nullptr;
    ChooseLanguage::instance = nullptr;
}

}  // namespace vx
