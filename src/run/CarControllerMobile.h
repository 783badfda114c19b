#pragma once
#include "run/CarController.h"

namespace vx {

class Rigidbody;

// The player car driven by the two touch areas. The side pressed last steers; releasing it hands steering back to
// the other side when that one is still held. Outside the wall-tap stage the sideways velocity of the car's body
// is carSpeed * heading * accelerationTurnSpeed.
class CarControllerMobile : public CarController {
public:
    // The first controller created in the scene; the touch areas reach the car through it.
    static inline CarControllerMobile* instance = nullptr;

    Rigidbody* carRigidbody = nullptr;  // the car's physics body
    float startSpeed = 0.5f;            // base of the pressure bands
    float accelerationTurnSpeed = 100;
    bool moveLeft = false;
    bool moveRight = false;
    bool isLeftHolding = false;
    bool isRightHolding = false;
    float leftPressure = 0;
    float rightPressure = 0;

    // Touch input.
    void MovePlayerLeft();
    void MovePlayerRight();
    void StopMovingLeft();
    void StopMovingRight();
    // Pressure-sensitive input.
    void MoveLeft3d(float pressure, float maxPressure);
    void MoveRight3d(float pressure, float maxPressure);
    void CalculateTurnSpeed(float pressure, float maxPressure);

    void WriteSummary(nlohmann::json& out) const override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

protected:
    float ShiftDivisor() const override { return 6; }
    float SpeedReadoutFactor() const override { return 100; }
    float ReturnFromWallWait() const override { return 0.1f; }
    void OnReturnedFromWall() override;
    void OnCrashed() override;

private:
    void SteeringAndGearStep();
};

}  // namespace vx
