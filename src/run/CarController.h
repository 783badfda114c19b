#pragma once
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Physics.h"
#include "services/EngineType.h"
#include "services/MapTraits.h"

namespace vx {

class GameObject;
class Transform;
class Text;

// What the touch and the keyboard car controllers share: the road roll, gears, wheel and smoke poses, exhaust
// flames, the contacts with tagged track objects and the timed tricks (360 spin, ball kick, the two wall slides).
// The car never travels forward: each physics step the track container ("MainRoad") comes towards it by carSpeed,
// and the car only moves across the road. The heading is the raw y component of carRotation.
//
// Exactly one of the two controllers on a car is enabled; the spawners address the enabled one through
// EnabledOn().
class CarController : public Behaviour {
public:
    // --- Scene data (set by the car builder) ---
    std::vector<GameObject*> frontWheels;  // steered wheels
    std::vector<GameObject*> wheels;       // every spinning wheel
    std::vector<GameObject*> smokes;       // drift smoke effects
    std::vector<GameObject*> exhaustFlameFx;
    GameObject* shieldEffect = nullptr;  // shield bubble
    AudioClipPtr turboBlow;              // played at each gear shift
    EngineType engineType = EngineType::L4;
    Text* speedText = nullptr;  // optional speed read-out

    // --- Taken at scene start ---
    GameObject* road = nullptr;             // the track container, tagged "MainRoad"
    GameObject* sidewayPlatform = nullptr;  // the object moved across the road: the car itself
    BoxCollider* carCollider = nullptr;     // its depth places the wall-ahead ray
    glm::vec3 cameraPosition{0};            // the main camera's position at scene start
    GameObject* wreck = nullptr;            // the car's copy shown where it crashed (CarWreck)

    // --- Movement ---
    float carSpeed = 0.5f;  // road advance per physics step
    float maxSpeed = 1.1f;
    float acceleration = 0.0006f;
    float gear = 1;
    float turnSpeed = 1.0f / 6.0f;
    float rotateSpeed = 1.0f / 60.0f;   // heading change per steering step
    glm::quat carRotation{1, 0, 0, 0};  // raw, not normalised; y is the heading
    glm::quat fWheelsAngle{1, 0, 0, 0};
    glm::quat smokeRotation{1, 0, 0, 0};
    float wAngleCorrection = 0;  // +0.01 while steering left, -0.01 right
    bool isMayMove = true;
    bool isLockWheels = false;
    float leftBorder = 11.9f;
    float rightBorder = -11.25f;
    // What this map does differently: the winding road's camera follow and still start, the car speeds, whether a
    // lent shield applies.
    MapTraits traits;

    float heading() const { return carRotation.y; }
    // The car's sideways position (world x of the platform).
    float carX() const;

    // Run event callbacks.
    void ActivateSmokes();
    void ActivateExhaustFlames();
    void DeactivateExhaustFlames();
    void CheckShield();

    // Timed routines. The spawners start the wall slides through the Start... helpers on the enabled controller.
    Routine Turn360();
    Routine BallTriggered(Collision collision);
    Routine TranslateToWall(float leftBorder, float rightBorder);
    Routine TranslateFromWall();
    void StartTranslateToWall(float left, float right);
    void StartTranslateFromWall();

    // The enabled controller on a car object (touch first), or null when both are disabled.
    static CarController* EnabledOn(const GameObject& car);

    // Adds carSpeed, gear, heading, carX, acceleration and the movement flags to the headless summary.
    virtual void WriteSummary(nlohmann::json& out) const;

    // Engine hooks shared by both controllers.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

protected:
    // The differences between the touch and the keyboard variants.
    virtual float ShiftDivisor() const = 0;        // 6 touch, 5 keyboard
    virtual float SpeedReadoutFactor() const = 0;  // 100 touch, 1000 keyboard
    virtual float ReturnFromWallWait() const = 0;  // 0.1 touch, 0.3 keyboard
    virtual void OnReturnedFromWall() {}           // touch: first wall-slide report
    virtual void OnCrashed() {}                    // touch: death-speed report

    // Shared steps of creation and scene start.
    void SetSceneFlags();
    void SubscribeRunEvents();
    void UnsubscribeRunEvents();
    void TakeSceneObjects();
    // The common end of Start, once a variant has set its speeds and turn speed: first gear, wheels free, the
    // shield checked and the engine pitch matched to the speeds.
    void StartDriving();
    // Physics step pieces.
    void CorrectFrontWheels();
    void RollRoad(float distance);
    void PoseSmokes();
    // Gear step; returns after adding the acceleration (or zeroing it at the cap).
    void GearStep();
    void ApplyRotation();
    void SteerLeft();
    void SteerRight();
    // The crash of a deadly contact.
    void Crash();
    // The sideways platform, or the car itself before the scene has started.
    Transform& Platform() const;

    bool subscribedRunEvents = false;
    bool subscribedShield = false;
    // From the slide to a wall until the return from it the wall routines lead the camera.
    bool cameraOnWall = false;

private:
    void WheelPose(bool wallTap);
    void WallAheadCheck();
    void SpinWheels();
    void ShowSpeed();
    bool BallIsKicked(const GameObject* ball) const;
    char speedBuffer[32] = {};
    // Balls whose kick is under way: a second contact with one of them must not start a second removal of it.
    std::array<const GameObject*, 8> kickedBalls{};
    std::size_t nextKickSlot = 0;
};

}  // namespace vx
