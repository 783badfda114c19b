/*
 * Turns touches on a steering area into calls on the touch car controller, with the object's tag
 * choosing the side. The controller is looked up anew for each event; without one, or with neither
 * tag, the event does nothing.
 */
#include "run/PlayerMovementScript.h"

#include "engine/GameObject.h"
#include "run/CarControllerMobile.h"
#include "services/Tags.h"

namespace vx {

void PlayerMovementScript::OnPointerDown(PointerEventData&) {
    CarControllerMobile* car = CarControllerMobile::instance;
    if (!car) return;
    if (CompareTag(tags::kLeftButton))
        car->MovePlayerLeft();
    else if (CompareTag(tags::kRightButton))
        car->MovePlayerRight();
}

void PlayerMovementScript::OnPointerUp(PointerEventData&) {
    CarControllerMobile* car = CarControllerMobile::instance;
    if (!car) return;
    if (CompareTag(tags::kLeftButton))
        car->StopMovingLeft();
    else if (CompareTag(tags::kRightButton))
        car->StopMovingRight();
}

void PlayerMovementScript::OnPointerPressure(PointerEventData& e) {
    CarControllerMobile* car = CarControllerMobile::instance;
    if (!car) return;
    // Both values go over unscaled, so relating pressure to its maximum is left to the controller.
    if (CompareTag(tags::kLeftButton))
        car->MoveLeft3d(e.pressure, e.maximumPressure);
    else if (CompareTag(tags::kRightButton))
        car->MoveRight3d(e.pressure, e.maximumPressure);
}

}  // namespace vx
