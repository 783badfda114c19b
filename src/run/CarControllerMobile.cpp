#include "run/CarControllerMobile.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/physics/Physics.h"
#include "run/GameManager.h"
#include "services/AnalyticsService.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx {

void CarControllerMobile::Awake() {
    if (!instance) instance = this;
    // The keyboard variant drives the car when this one is disabled.
    if (!enabled()) return;
    SetSceneFlags();
    SubscribeRunEvents();
    // On the winding maps the smokes start hidden; the first tap flips them on.
    if (traits.windingRoad && !smokes.empty() && smokes.front()->activeSelf()) ActivateSmokes();
    if (SoundManager::instance) SoundManager::instance->SetEngineType(engineType);
}

void CarControllerMobile::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CarControllerMobile::Start() {
    // Saved with its default now if it is new, so that finishing the guided wall slide mid-race changes a value
    // instead of adding a key (which would allocate during the run).
    if (!PlayerPrefs::HasKey(keys::kTutorialWallTapComplete)) PlayerPrefs::SetInt(keys::kTutorialWallTapComplete, 0);
    SetSceneFlags();
    TakeSceneObjects();
    carRigidbody = GetComponent<Rigidbody>();
    carSpeed = startSpeed = traits.touchCar.carSpeed;
    maxSpeed = traits.touchCar.maxSpeed;
    acceleration = traits.touchCar.acceleration;
    turnSpeed = traits.touchCar.turnSpeed;
    StartDriving();
}

void CarControllerMobile::FixedUpdate() {
    CorrectFrontWheels();
    const GameManager* gm = GameManager::instance;
    if (gm && gm->isGameStarted) {
        RollRoad(carSpeed);
        if (isMayMove) {
            if (gm->isWallTapStage) {
                if (carRigidbody) carRigidbody->SetVelocity({0, 0, 0});
                Platform().Translate({heading() * carSpeed, 0, 0}, Space::World);
            } else if (carRigidbody) {
                carRigidbody->SetVelocity({carSpeed * heading() * accelerationTurnSpeed, 0, 0});
            }
            wAngleCorrection = 0;
            SteeringAndGearStep();
        } else if (carRigidbody) {
            carRigidbody->SetVelocity({0, 0, 0});
        }
    } else if (!traits.windingRoad) {
        // The road rolls slowly behind the start panel.
        RollRoad(0.2f);
    }
    PoseSmokes();
}

void CarControllerMobile::SteeringAndGearStep() {
    if (moveLeft) SteerLeft();
    if (moveRight) SteerRight();
    GearStep();
}

// --- Touch input ---------------------------------------------------------------------------------------------------

void CarControllerMobile::MovePlayerLeft() {
    moveLeft = true;
    moveRight = false;
    isLeftHolding = true;
}

void CarControllerMobile::MovePlayerRight() {
    moveRight = true;
    moveLeft = false;
    isRightHolding = true;
}

void CarControllerMobile::StopMovingLeft() {
    moveLeft = false;
    isLeftHolding = false;
    // Steering goes back to the other side while it is still held.
    if (isRightHolding) moveRight = true;
    leftPressure = 0;
}

void CarControllerMobile::StopMovingRight() {
    moveRight = false;
    isRightHolding = false;
    if (isLeftHolding) moveLeft = true;
    rightPressure = 0;
}

void CarControllerMobile::MoveLeft3d(float pressure, float maxPressure) {
    leftPressure = pressure;
    if (moveLeft) CalculateTurnSpeed(pressure, maxPressure);
}

void CarControllerMobile::MoveRight3d(float pressure, float maxPressure) {
    rightPressure = pressure;
    if (moveRight) CalculateTurnSpeed(pressure, maxPressure);
}

void CarControllerMobile::CalculateTurnSpeed(float pressure, float maxPressure) {
    // rotateSpeed was derived at scene start, so the bands leave a running run's steering rate alone.
    if (pressure > 0 && pressure <= maxPressure / 6)
        turnSpeed = startSpeed / 6;
    else if (pressure > maxPressure / 6 && pressure < maxPressure / 3)
        turnSpeed = startSpeed / 5;
    else if (pressure > maxPressure / 3 && pressure < 2 * maxPressure / 3)
        turnSpeed = startSpeed * 0.25f;
    else
        turnSpeed = startSpeed / 3;
}

// --- Reports -------------------------------------------------------------------------------------------------------

void CarControllerMobile::OnReturnedFromWall() {
    if (PlayerPrefs::GetInt(keys::kTutorialWallTapComplete) == 1) return;
    AnalyticsService::FunnelSteps("Tutorial_WallTap_Completed");
    PlayerPrefs::SetInt(keys::kTutorialWallTapComplete, 1);
}

void CarControllerMobile::OnCrashed() { AnalyticsService::DeathSpeed(carSpeed * 100); }

void CarControllerMobile::WriteSummary(nlohmann::json& out) const {
    CarController::WriteSummary(out);
    out["controller"] = "CarControllerMobile";
    out["moveLeft"] = moveLeft;
    out["moveRight"] = moveRight;
    out["turnSpeed"] = turnSpeed;
}

}  // namespace vx
