#include "scenes/GameReset.h"

#include "engine/Clock.h"
#include "platform/Advertisement.h"
#include "platform/Analytics.h"
#include "platform/GameServices.h"
#include "run/CarControllerMobile.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "run/WaterUVManager.h"
#include "services/AdsController.h"
#include "services/GPSLogin.h"
#include "services/Services.h"
#include "services/SoundManager.h"
#include "track/TrackSpawner.h"

namespace vx {

void GameReset() {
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
}

}  // namespace vx
