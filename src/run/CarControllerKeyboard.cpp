/*
 * Reads the horizontal axis once per physics step and turns it into a sideways shift and a heading
 * change, leaving road, gears and contacts to the base class.
 */
#include "run/CarControllerKeyboard.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "run/GameManager.h"
#include "services/SoundManager.h"

namespace vx {

void CarControllerKeyboard::Awake() {
    // A disabled variant must not subscribe as well, or both controllers would answer the run
    // events.
    if (!enabled()) return;
    SetSceneFlags();
    SubscribeRunEvents();
    if (SoundManager::instance) SoundManager::instance->SetEngineType(engineType);
}

void CarControllerKeyboard::Start() {
    // Repeated because Awake leaves before this when the controller is disabled at that time.
    SetSceneFlags();
    TakeSceneObjects();
    carSpeed = traits.keyboardCar.carSpeed;
    maxSpeed = traits.keyboardCar.maxSpeed;
    acceleration = traits.keyboardCar.acceleration;
    turnSpeed = traits.keyboardCar.turnSpeed;
    StartDriving();
}

void CarControllerKeyboard::FixedUpdate() {
    CorrectFrontWheels();
    const GameManager* gm = GameManager::instance;
    if (gm && gm->isGameStarted) {
        RollRoad(carSpeed);
        if (isMayMove) {
            // No body to drive: the heading moves the platform directly, on the wall as elsewhere.
            Platform().Translate({heading() * carSpeed, 0, 0}, Space::World);
            wAngleCorrection = 0;
            KeyboardMovementStep();
        }
    } else if (!traits.windingRoad) {
        RollRoad(0.2f);
    }
    PoseSmokes();
}

void CarControllerKeyboard::KeyboardMovementStep() {
    const float h = Input::GetAxis("Horizontal");
    if (Time::timeScale == 0) return;
    wAngleCorrection = 0;
    Transform& platform = Platform();
    glm::vec3 p = platform.localPosition();
    // Negative is left, which is +x on this road.
    if (h < 0) {
        // This shift does not depend on speed and adds to the heading's drift. With no key held
        // the heading stays, so the car keeps drifting.
        p.x += turnSpeed;
        carRotation.y += rotateSpeed;
        wAngleCorrection = 0.01f;
    } else if (h > 0) {
        p.x -= turnSpeed;
        carRotation.y -= rotateSpeed;
        wAngleCorrection = -0.01f;
    }
    platform.SetLocalPosition(p);
    carRotation.y = std::clamp(carRotation.y, -0.2f, 0.2f);
    ApplyRotation();
    // Comes last, so the new speed first moves the road in the next step.
    GearStep();
}

}  // namespace vx
