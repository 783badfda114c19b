#pragma once
#include "run/CarController.h"

namespace vx {

// The player car driven by the "Horizontal" input axis (desktop play). Besides turning, a held key shifts the car
// sideways by turnSpeed per physics step; there is no physics body to drive, so the platform is moved directly.
// Its gears shift earlier (threshold divided by 5) towards a higher cap.
class CarControllerKeyboard : public CarController {
public:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

protected:
    float ShiftDivisor() const override { return 5; }
    float SpeedReadoutFactor() const override { return 1000; }
    float ReturnFromWallWait() const override { return 0.3f; }

private:
    void KeyboardMovementStep();
};

}  // namespace vx
