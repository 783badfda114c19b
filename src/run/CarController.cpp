/*
 * Drives the player's car in a run where the road rolls past and a sideways platform carries the
 * car across it. Steering edits a stored rotation, gear steps raise the speed, and each frame
 * poses the wheels, shows the speed and places the camera. Contacts are sorted by tag into
 * pickups, kicked balls, tricks, wall slides or a crash. Longer moves run as routines that share
 * isMayMove, isLockWheels and cameraOnWall with the frame code. The scene objects must be taken
 * before the camera and rotation code has anything to work from, and a crash disables the
 * controller before anything else.
 */
#include "run/CarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "run/CarControllerKeyboard.h"
#include "run/CarControllerMobile.h"
#include "run/CarWreck.h"
#include "run/GameManager.h"
#include "run/RaceCamera.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"
#include "services/Tags.h"

namespace vx {

namespace {

// The camera spots beside each wall while the car slides along it.
constexpr glm::vec3 kLeftWallCamera{7.18f, 11.76f, 8.48f};
constexpr glm::vec3 kRightWallCamera{-7.18f, 11.76f, 8.48f};
// The lanes the car returns to after a wall slide.
constexpr float kReturnLaneX = 2.5f;
// A kicked ball flies ahead of the car, against the road's motion.
constexpr glm::vec3 kBallKick{0, 0, -70};

// Null when there is no main camera. The routines ask again every frame instead of keeping the
// pointer across a wait.
Transform* MainCameraTransform() {
    Camera* cam = Camera::main();
    return cam ? &cam->transform() : nullptr;
}

}  // namespace

// Resets gear and steering but leaves carSpeed and acceleration as they were set. rotateSpeed is
// the change per steering call: a turnSpeed of 0.1 gives 0.01, so 20 calls take the heading from 0
// to its 0.2 limit. CheckShield reads traits, so SetSceneFlags has to come first for noShield to
// count.
void CarController::StartDriving() {
    gear = 1;
    rotateSpeed = turnSpeed / 10;
    wAngleCorrection = 0;
    isMayMove = true;
    isLockWheels = false;
    CheckShield();
    if (SoundManager::instance) SoundManager::instance->SetAccelerationPitch(maxSpeed, carSpeed, acceleration, 0);
}

// Sideways movement belongs to this transform, which may be a separate object from the car; lane
// and wall positions are therefore read and written here, while the heading stays on the car's own
// transform.
Transform& CarController::Platform() const {
    return sidewayPlatform ? sidewayPlatform->transform() : gameObject().transform();
}

float CarController::carX() const { return Platform().position().x; }

// --- Creation and scene start ---------------------------------------------------------------------------------

void CarController::SetSceneFlags() {
    // The race's builder hands the map's traits to the run controller; a scene without one races the reference.
    traits = GameManager::instance ? GameManager::instance->traits : MapTraits{};
}

// The flag keeps a repeated call from adding the callbacks again. That matters for ActivateSmokes,
// which toggles: run twice for one event, it would undo itself.
void CarController::SubscribeRunEvents() {
    if (subscribedRunEvents) return;
    subscribedRunEvents = true;
    GameManager::OnActivateSmokes.Add(this, &CarController::ActivateSmokes);
    GameManager::OnActivateExhaust.Add(this, &CarController::ActivateExhaustFlames);
    GameManager::OnDeactivateExhaust.Add(this, &CarController::DeactivateExhaustFlames);
}

// Drops both groups of callbacks, each under its own flag, so it can be called at any time.
// OnEnable brings back only the shield callback; the smoke and exhaust ones return only through
// another SubscribeRunEvents call.
void CarController::UnsubscribeRunEvents() {
    if (subscribedRunEvents) {
        subscribedRunEvents = false;
        GameManager::OnActivateSmokes.Remove(this, &CarController::ActivateSmokes);
        GameManager::OnActivateExhaust.Remove(this, &CarController::ActivateExhaustFlames);
        GameManager::OnDeactivateExhaust.Remove(this, &CarController::DeactivateExhaustFlames);
    }
    if (subscribedShield) {
        subscribedShield = false;
        GameManager::OnCheckShield.Remove(this, &CarController::CheckShield);
    }
}

void CarController::OnEnable() {
    if (subscribedShield) return;
    subscribedShield = true;
    GameManager::OnCheckShield.Add(this, &CarController::CheckShield);
}

void CarController::OnDisable() { UnsubscribeRunEvents(); }

void CarController::TakeSceneObjects() {
    road = GameObject::FindWithTag(tags::kMainRoad);
    if (!road) Log::Warn("car: no object tagged MainRoad; the road will not move");
    carCollider = GetComponent<BoxCollider>();
    // The car is its own platform unless a different one is assigned after this.
    sidewayPlatform = &gameObject();
    carRotation = transform().localRotation();
    // This is the resting camera position: LateUpdate follows from it and the return from a wall
    // brings the camera back to it. It and carCollider must be set before the LateUpdate call
    // below, which does nothing without a collider.
    if (Transform* cam = MainCameraTransform()) cameraPosition = cam->position();
    // The first frame already shows the car, wherever the spawner put it.
    LateUpdate();
    if (!wreck) wreck = &CarWreck::Build(gameObject(), shieldEffect);
    // The wheels stand on the ground at the car's origin, wherever the spawner put it.
    if (auto* shadow = GetComponent<BlobShadow>()) shadow->groundY = transform().position().y + 0.02f;
}

// --- Physics step pieces ----------------------------------------------------------------------------------------

void CarController::CorrectFrontWheels() {
    if (wheels.empty()) return;
    for (GameObject* w : frontWheels) {
        glm::quat r = w->transform().rotation();
        r.y = std::clamp(r.y, -50.f, 50.f);
        // Clearing z takes the roll part out of the rotation. The quaternion is then no longer of
        // unit length, hence the normalize before it is applied.
        r.z = 0;
        w->transform().SetRotation(glm::normalize(r));
    }
}

// The car does not advance; the road is moved along world z instead. Without a road this does
// nothing.
void CarController::RollRoad(float distance) {
    if (road) road->transform().Translate({0, 0, distance}, Space::World);
}

// Negating y mirrors the car's yaw, so a heading of 0.2 gives the smokes -0.2. Only the copy in
// smokeRotation is changed.
void CarController::PoseSmokes() {
    smokeRotation = carRotation;
    smokeRotation.y = -smokeRotation.y;
    const glm::quat q = glm::normalize(smokeRotation);
    for (GameObject* s : smokes) s->transform().SetLocalRotation(q);
}

// carRotation itself is left unnormalized, since steering adds to and clamps its raw y; only the
// copy given to the transform is normalized.
void CarController::ApplyRotation() { transform().SetLocalRotation(glm::normalize(carRotation)); }

void CarController::SteerLeft() {
    if (Time::timeScale == 0) return;
    // y is a quaternion component, not an angle. With w at 1 and x and z at 0, the limit of 0.2 is
    // a turn of 2 * atan(0.2), about 22.6 degrees. Left is positive.
    carRotation.y = std::clamp(carRotation.y + rotateSpeed, -0.2f, 0.2f);
    wAngleCorrection = 0.01f;
    ApplyRotation();
}

void CarController::SteerRight() {
    if (Time::timeScale == 0) return;
    carRotation.y = std::clamp(carRotation.y - rotateSpeed, -0.2f, 0.2f);
    wAngleCorrection = -0.01f;
    ApplyRotation();
}

// One step of acceleration, with at most one shift per call. The speed is checked before it is
// raised, so the last step may carry carSpeed slightly past maxSpeed; the next call then sets
// acceleration to 0.
void CarController::GearStep() {
    if (carSpeed >= maxSpeed) {
        acceleration = 0;
        return;
    }
    // Single-precision, in this order: the shift steps of a run depend on it.
    const float gap = maxSpeed - carSpeed;
    // The shift threshold shrinks with each gear. With maxSpeed 2.5 and a divisor of 10, gear 1
    // shifts once the gap is under 2 * 5 / 10 = 1.0 and gear 2 under 0.8. In gear 6 the threshold
    // is 0 while the gap is still positive, so gear never goes past 6.
    if (gap < (maxSpeed - 0.5f) * (6 - gear) / ShiftDivisor()) {
        // The new acceleration is the mean of the old one and a thousandth of the gap: a gap of
        // 0.8 and an acceleration of 0.002 give 0.0014.
        acceleration = (gap * 0.001f + acceleration) * 0.5f;
        gear += 1;
        if (SoundManager* sm = SoundManager::instance) {
            sm->PlayButtonSound(turboBlow);
            sm->PlayExhaustSound();
        }
        // Re-showing restarts each flame's burst.
        for (GameObject* f : exhaustFlameFx) f->SetActive(false);
        ActivateExhaustFlames();
        if (SoundManager* sm = SoundManager::instance) {
            sm->SetAccelerationPitch(maxSpeed, 0.5f, acceleration, 0.01f);
            if (gear == 6) sm->AccelerationLoop();
        }
    }
    carSpeed += acceleration;
}

// --- Frame -------------------------------------------------------------------------------------------------------

void CarController::Update() {
    // A frozen game leaves wheels, readout and engine sound as they are. LateUpdate has no such
    // check, so the camera is still placed.
    if (Time::timeScale == 0) return;
    if (!isLockWheels) {
        const GameManager* gm = GameManager::instance;
        if (gm && gm->isWallTapStage) {
            WheelPose(true);
            WallAheadCheck();
        } else {
            WheelPose(false);
        }
    }
    // Must follow WheelPose, which sets the front wheels' rotation outright and would overwrite a
    // spin applied earlier in the frame.
    SpinWheels();
    ShowSpeed();
    if (gear >= 6)
        if (SoundManager* sm = SoundManager::instance) sm->EngineLife(heading(), Time::deltaTime);
}

void CarController::LateUpdate() {
    Camera* cam = Camera::main();
    if (!cam || !carCollider) return;
    if (cameraOnWall) {
        // The wall slides place the camera themselves; it only moves on where the car would leave the frame.
        RaceCamera::Fit(*cam, transform(), *carCollider);
    } else if (traits.windingRoad) {
        // The camera moves sideways by a third of the car's offset: with the car at x = 3 it
        // stands at x = 1. Height and depth stay at the resting position.
        cam->transform().SetPosition({carX() / 3, cameraPosition.y, cameraPosition.z});
        RaceCamera::Fit(*cam, transform(), *carCollider);
    } else {
        RaceCamera::Follow(*cam, transform(), *carCollider, cameraPosition, Time::deltaTime);
    }
}

void CarController::WheelPose(bool wallTap) {
    if (wheels.empty()) return;
    const glm::quat q = transform().rotation();
    const glm::quat r = wheels.front()->transform().rotation();
    // The wheels' y opposes the car's and is shifted by the last steering direction. With q.y 0.2
    // and a correction of 0.01, the normal pose computes -0.18 - 0.01 = -0.19 and is held at
    // -0.11, while the wall tap pose gives -0.02 - 0.01 = -0.03.
    const float y = wallTap ? std::clamp(q.y * -0.1f - wAngleCorrection, -1.f, 1.f)
                            : std::clamp(q.y * -0.9f - wAngleCorrection, -0.11f, 0.11f);
    // glm's quaternion constructor takes w first.
    fWheelsAngle = glm::quat(q.w, r.x, y, 0);
    const glm::quat pose = glm::normalize(fWheelsAngle);
    for (GameObject* w : frontWheels) w->transform().SetRotation(pose);
}

void CarController::SpinWheels() {
    for (GameObject* w : wheels) w->transform().Rotate({500, 0, 0}, Space::Self);
}

void CarController::ShowSpeed() {
    if (!speedText) return;
    // lrint rounds halves to the even neighbour in the default rounding mode.
    const long shown = std::lrint(carSpeed * SpeedReadoutFactor());
    std::snprintf(speedBuffer, sizeof speedBuffer, "SPEED: %ld", shown);
    speedText->SetText(speedBuffer);
}

// Looks for the trigger the car is about to touch during the wall tap stage. It runs every frame,
// so StartWallTapTimer can be reached in several frames in a row.
void CarController::WallAheadCheck() {
    const Transform& platform = Platform();
    const glm::vec3 forward = transform().forward();
    const float depth = carCollider ? carCollider->size.z : 1.f;
    // The ray starts half of (depth - 1) ahead of the platform: 1.5 units for a collider 4 deep,
    // and at the platform itself for the fallback depth of 1. The 0.27 limit below is measured
    // from that point.
    const glm::vec3 origin = platform.position() + forward * ((depth - 1) * 0.5f);
    // The car's own body is on its own layer so the ray does not stop inside it.
    const int mask = ~(1 << gameObject().layer);
    RaycastHit hit;
    // The query has to include triggers, because only a trigger hit is acted on below.
    if (!Physics::Raycast(origin, forward, hit, std::numeric_limits<float>::infinity(), mask,
                          QueryTriggerInteraction::Collide))
        return;
    if (hit.collider && hit.collider->isTrigger && hit.distance <= 0.27f) {
        isMayMove = false;
        if (GameManager* gm = GameManager::instance) gm->StartWallTapTimer();
    }
}

// --- Run event callbacks -----------------------------------------------------------------------------------------

void CarController::ActivateSmokes() {
    // A toggle, not a switch-on: Turn360 calls it at its start and again at its end to restore the
    // previous state.
    for (GameObject* s : smokes) s->SetActive(!s->activeSelf());
}

void CarController::ActivateExhaustFlames() {
    for (GameObject* f : exhaustFlameFx) {
        f->SetActive(true);
        if (auto* ps = f->GetComponent<ParticleSystem>()) ps->Play();
    }
}

void CarController::DeactivateExhaustFlames() {
    for (GameObject* f : exhaustFlameFx) f->SetActive(false);
}

// Only ever grants a shield; losing one is handled at the obstacle contact. An owned shield counts
// on every map, a lent one not where traits.noShield is set.
void CarController::CheckShield() {
    const bool owned = PlayerPrefs::GetInt(keys::kHasShield) == 1;
    const bool lent = PlayerPrefs::GetInt(keys::kTempShield) == 1 && !traits.noShield;
    if (!owned && !lent) return;
    if (shieldEffect) shieldEffect->SetActive(true);
    if (GameManager* gm = GameManager::instance) gm->SetHasShield(true);
}

// --- Contacts ------------------------------------------------------------------------------------------------------

void CarController::OnTriggerEnter(Collider& other) {
    // Crash disables the controller first, so contacts reported after it are dropped here and one
    // run cannot crash twice.
    if (!enabled()) return;
    GameObject& o = other.gameObject();
    // A solid body is a collision contact, whichever of the two volumes is the trigger.
    if (!other.isTrigger) {
        Collision c;
        c.gameObject = &o;
        c.collider = &other;
        OnCollisionEnter(c);
        return;
    }
    GameManager* gm = GameManager::instance;
    if (!gm) {
        Log::Warn("car: contact with '{}' outside a run (no run controller)", o.name);
        return;
    }
    if (o.CompareTag(tags::kWallTap)) {
        // Once the wall stage is finished, touching a wall trigger is a crash; before that it
        // starts the slide.
        if (gm->isWallTapStageFinished) {
            Crash();
            return;
        }
        gm->isWallTapStage = true;
        StartCoroutine(TranslateToWall(leftBorder, rightBorder));
    } else if (o.CompareTag(tags::kObstacle)) {
        if (!gm->hasShield) {
            Crash();
            return;
        }
        // The shield absorbs exactly one obstacle: effect, obstacle and hasShield all go off
        // together, so the next obstacle crashes the car.
        if (shieldEffect) shieldEffect->SetActive(false);
        gm->ShieldExplode(o.transform().position());
        o.SetActive(false);
        gm->SetHasShield(false);
    } else if (o.CompareTag(tags::kCoin)) {
        o.SetActive(false);
        gm->IncreaseCoin();
    } else if (o.CompareTag(tags::kShield)) {
        if (shieldEffect) shieldEffect->SetActive(true);
        o.SetActive(false);
        gm->SetHasShield(true);
    } else if (o.CompareTag(tags::kZombie) || o.CompareTag(tags::kSnowman)) {
        gm->IncreaseScore();
        gm->IncreaseCollectMultiplier(o.transform().position());
        o.SetActive(false);
    } else if (o.CompareTag(tags::kHiding)) {
        o.SetActive(false);
        // On the run controller, so the power-up runs out even when the car is gone.
        gm->StartCoroutine(gm->HideObstacles());
    } else if (o.CompareTag(tags::kTurn360)) {
        // Both flags are set before the routine starts and cleared only at its end, so Update
        // leaves the front wheels' pose alone during the spin.
        isLockWheels = true;
        isMayMove = false;
        StartCoroutine(Turn360());
        o.SetActive(false);
    } else {
        // Any trigger with a tag not handled above ends the run, so a new kind of harmless trigger
        // needs its own branch.
        Crash();
    }
}

void CarController::OnCollisionEnter(Collision& collision) {
    if (!enabled() || !collision.gameObject) return;
    GameObject& o = *collision.gameObject;
    // A ball can report several contacts while it flies off; remembering it keeps the score and
    // quest from counting twice. The slots are reused in a ring, so when all are taken the oldest
    // kick is forgotten.
    if (o.CompareTag(tags::kBall) && !BallIsKicked(&o)) {
        kickedBalls[nextKickSlot] = &o;
        nextKickSlot = (nextKickSlot + 1) % kickedBalls.size();
        StartCoroutine(BallTriggered(collision));
    }
    GameManager* gm = GameManager::instance;
    if (o.CompareTag(tags::kWallTap) && gm && !gm->isWallTapStageFinished) {
        gm->isWallTapStage = true;
        StartCoroutine(TranslateToWall(leftBorder, rightBorder));
    }
}

void CarController::Crash() {
    // Comes first so that no further contact gets through. The wreck copies its place from the
    // car's transform before the car is hidden, and OnCrashed runs last, when all of that is done.
    SetEnabled(false);
    const glm::vec3 at = transform().position();
    if (GameManager* gm = GameManager::instance) gm->CarCrashFx(at);
    // The wreck stays where the car hit.
    if (wreck) CarWreck::Show(*wreck, transform(), carX());
    // Hiding the car also stops its routines and drops its run event callbacks.
    gameObject().SetActive(false);
    OnCrashed();
}

// --- Timed tricks ----------------------------------------------------------------------------------------------------

Routine CarController::Turn360() {
    ActivateSmokes();
    const glm::quat start = transform().localRotation();
    float t = 0;
    do {
        t += Time::deltaTime;
        // 720 degrees a second for half a second is one full turn; at t = 0.25 the car faces
        // backwards. Each angle is taken from start, not added to the last pose, so errors don't
        // build up.
        transform().SetLocalRotation(start * glm::angleAxis(glm::radians(720 * t), glm::vec3(0, -1, 0)));
        co_await NextFrame{};
    } while (t < 0.5f);
    // The last frame usually overshoots, for example t = 0.51 gives about 367 degrees, so the
    // exact starting rotation is put back.
    transform().SetLocalRotation(start);
    isLockWheels = false;
    isMayMove = true;
    if (GameManager* gm = GameManager::instance) {
        gm->IncScoreAnim(gm->turn360Score, Platform().position());
        gm->IncreaseQuest(QuestInfo::Type::Turn360);
    }
    ActivateSmokes();
}

// The Collision is taken by value because OnTriggerEnter passes on a local one that is gone by the
// time the routine resumes.
Routine CarController::BallTriggered(Collision collision) {
    GameObject* ball = collision.gameObject;
    Rigidbody* body = collision.collider ? collision.collider->attachedRigidbody() : nullptr;
    if (!body && ball) body = ball->GetComponent<Rigidbody>();
    if (body) body->SetVelocity(kBallKick);
    if (GameManager* gm = GameManager::instance) {
        gm->IncScoreAnim(gm->ballScore, Platform().position());
        gm->IncreaseQuest(QuestInfo::Type::Ball);
    }
    co_await WaitForSeconds{1};
    // The slot is freed before the check for a destroyed ball, so no stale pointer stays behind to
    // match a later ball.
    for (auto& k : kickedBalls)
        if (k == ball) k = nullptr;
    if (!ball || ball->destroyed()) co_return;
    // The parent goes together with the ball; the ball alone is destroyed only when it has no
    // parent.
    if (Transform* holder = ball->transform().parent()) {
        Destroy(holder->gameObject());
    } else {
        Log::Warn("car: ball '{}' has no parent to remove; removing the ball itself", ball->name);
        Destroy(*ball);
    }
}

bool CarController::BallIsKicked(const GameObject* ball) const {
    for (const GameObject* k : kickedBalls)
        if (k == ball) return true;
    return false;
}

// Slides the platform to one border for about a second. cameraOnWall stays true afterwards, and
// only TranslateFromWall clears it.
Routine CarController::TranslateToWall(float left, float right) {
    isMayMove = false;
    cameraOnWall = true;
    float ratio = 0;
    Transform& platform = Platform();
    // The side is chosen once, so crossing x = 0 during the slide cannot reverse it. A car at
    // exactly 0 goes to the right border.
    const bool toLeft = platform.position().x > 0;
    do {
        if (toLeft) {
            carRotation.y = std::clamp(carRotation.y + rotateSpeed, -0.5f, 0.5f);
            ApplyRotation();
            ratio += Time::deltaTime;
            const glm::vec3 p = platform.position();
            // The blend starts from the current position, so each frame closes a growing share of
            // what is left, at most a quarter. At ratio 0.4 the share is 0.1, and a gap of 3
            // shrinks to 2.7.
            platform.SetPosition(glm::mix(p, glm::vec3(left, p.y, 0), std::clamp(ratio * 0.25f, 0.f, 1.f)));
            if (Transform* cam = MainCameraTransform())
                cam->SetPosition(glm::mix(cam->position(), kLeftWallCamera, std::clamp(ratio, 0.f, 1.f)));
            if (std::abs(platform.position().x - left) <= 0.5f)
                if (GameManager* gm = GameManager::instance) gm->StartWallTapTimer();
        } else {
            carRotation.y = std::clamp(carRotation.y - rotateSpeed, -0.5f, 0.5f);
            ApplyRotation();
            ratio += Time::deltaTime;
            // The camera's share reaches 1 in the last pass, when ratio exceeds 1, so it ends
            // exactly on the wall spot.
            if (Transform* cam = MainCameraTransform())
                cam->SetPosition(glm::mix(cam->position(), kRightWallCamera, std::clamp(ratio, 0.f, 1.f)));
            const glm::vec3 p = platform.position();
            platform.SetPosition(glm::mix(p, glm::vec3(right, p.y, 0), std::clamp(ratio * 0.25f, 0.f, 1.f)));
            if (std::abs(platform.position().x - right) <= 0.5f)
                if (GameManager* gm = GameManager::instance) gm->StartWallTapTimer();
        }
        co_await NextFrame{};
    } while (ratio <= 1);
}

// Brings the car back to the lane on its own side of the road and returns control to the player
// after a short wait.
Routine CarController::TranslateFromWall() {
    isMayMove = false;
    float cameraRatio = 0;
    Transform& platform = Platform();
    const glm::vec3 start = platform.position();
    const bool positiveSide = start.x > 0;
    const glm::vec3 target{positiveSide ? kReturnLaneX : -kReturnLaneX, start.y, 0};
    while (glm::distance(platform.position(), target) > 0.05f) {
        // On both sides the heading ends between 0.1 and 0.2: the car drifts left until the player steers.
        const float turned = positiveSide ? carRotation.y - rotateSpeed : carRotation.y + rotateSpeed;
        carRotation.y = std::clamp(turned, 0.1f, 0.2f);
        ApplyRotation();
        // The camera's step limit itself grows each frame, so it sets off gently and speeds up,
        // while the platform moves at up to 12 units a second.
        cameraRatio += Time::deltaTime * 1.5f;
        if (Transform* cam = MainCameraTransform())
            cam->SetPosition(Mathf::MoveTowards(cam->position(), cameraPosition, cameraRatio));
        platform.SetPosition(Mathf::MoveTowards(platform.position(), target, Time::deltaTime * 12));
        co_await NextFrame{};
    }
    // Cleared before the wait, so LateUpdate takes the camera over again while steering is still
    // held back by isMayMove.
    cameraOnWall = false;
    co_await WaitForSeconds{ReturnFromWallWait()};
    isMayMove = true;
    OnReturnedFromWall();
}

void CarController::StartTranslateToWall(float left, float right) { StartCoroutine(TranslateToWall(left, right)); }

void CarController::StartTranslateFromWall() { StartCoroutine(TranslateFromWall()); }

// Touch wins when both controllers are enabled. Null means neither is, as after a crash of the
// active one.
CarController* CarController::EnabledOn(const GameObject& car) {
    if (auto* touch = car.GetComponent<CarControllerMobile>(); touch && touch->enabled()) return touch;
    if (auto* keys = car.GetComponent<CarControllerKeyboard>(); keys && keys->enabled()) return keys;
    return nullptr;
}

// Writes into the caller's object: these keys are added or overwritten, others are kept. carX is
// the platform's position, not necessarily the car's.
void CarController::WriteSummary(nlohmann::json& out) const {
    out["carSpeed"] = carSpeed;
    out["gear"] = gear;
    out["heading"] = heading();
    out["carX"] = carX();
    out["acceleration"] = acceleration;
    out["maxSpeed"] = maxSpeed;
    out["isMayMove"] = isMayMove;
    out["isLockWheels"] = isLockWheels;
}

}  // namespace vx
