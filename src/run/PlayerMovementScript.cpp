/*
 * Passes touches on a steering area to the car controller registered at that moment, so no pointer
 * to a destroyed car is kept here. Without a controller, or with another tag, the event is
 * dropped.
 */
#include "run/PlayerMovementScript.h"

#include "engine/GameObject.h"
#include "run/CarControllerMobile.h"

namespace vx {

void PlayerMovementScript::OnPointerDown(PointerEventData&) {
    CarControllerMobile* car = CarControllerMobile::instance;
    if (!car) return;
    if (CompareTag("LeftButton"))
        car->MovePlayerLeft();
    else if (CompareTag("RightButton"))
        car->MovePlayerRight();
}

void PlayerMovementScript::OnPointerUp(PointerEventData&) {
    CarControllerMobile* car = CarControllerMobile::instance;
    if (!car) return;
    if (CompareTag("LeftButton"))
        car->StopMovingLeft();
    else if (CompareTag("RightButton"))
        car->StopMovingRight();
}

// Hands over the raw pressure together with the screen's maximum, leaving any scaling to the
// controller.
void PlayerMovementScript::OnPointerPressure(PointerEventData& e) {
    CarControllerMobile* car = CarControllerMobile::instance;
    if (!car) return;
    if (CompareTag("LeftButton"))
        car->MoveLeft3d(e.pressure, e.maximumPressure);
    else if (CompareTag("RightButton"))
        car->MoveRight3d(e.pressure, e.maximumPressure);
}

}  // namespace vx
