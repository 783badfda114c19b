#include "app/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "run/CarControllerKeyboard.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"
#include "track/TrackSpawner.h"

namespace vx {

namespace {

constexpr int kLeftPointer = 71;
constexpr int kRightPointer = 72;
// Lanes the driver considers, across the drivable width.
constexpr float kMinX = -11.0f;
constexpr float kMaxX = 11.6f;
constexpr float kStep = 0.4f;
// How far sideways the car gets per unit of road, when it steers fully (heading 0.2 moves it at 2 x heading).
constexpr float kLateralPerAlong = 0.3f;

// The footprint of an object's box collider in the track container's frame (x across, y along), or nothing
// without one.
struct Footprint {
    float x, y, halfWidth, halfLength;
};
bool FootprintOf(const GameObject& go, Footprint& f) {
    const auto* box = go.GetComponent<BoxCollider>();
    if (!box || !box->enabled()) return false;
    const glm::mat3 r = glm::mat3_cast(go.transform().localRotation());
    const glm::vec3 s = go.transform().localScale();
    const glm::vec3 half = box->size * s * 0.5f;
    const glm::vec3 c = go.transform().localPosition() + r * (box->center * s);
    f.x = c.x;
    f.y = c.y;
    f.halfWidth = std::abs(r[0].x) * half.x + std::abs(r[1].x) * half.y + std::abs(r[2].x) * half.z;
    f.halfLength = std::abs(r[0].y) * half.x + std::abs(r[1].y) * half.y + std::abs(r[2].y) * half.z;
    return true;
}

// The car's lateral response: heading changes by rotateSpeed per physics step, capped at 0.2, and moves the car
// sideways by 2 x heading per unit of road.
struct CarModel {
    float x, heading, speed, rotateSpeed;
};

// Steering law shared by the planner and the driver: the heading that closes the gap to the target.
float WantedHeading(float error, float speed) {
    const float wantVelocity = std::clamp(error * 4.f, -25.f, 25.f);
    return std::clamp(wantVelocity / (std::max(speed, 0.05f) * 100.f), -0.2f, 0.2f);
}

constexpr int kMaxCandidates = 64;
constexpr int kMaxSamples = 200;

struct Scorer {
    CarModel car;
    float travel, lookAhead, carHalfWidth;
    int n, samples;
    float cost[kMaxCandidates];
    // Predicted lateral position of the car for each candidate, one sample per unit of road ahead.
    float path[kMaxCandidates][kMaxSamples];

    void Init(const CarModel& c, float travelNow, float ahead, float halfWidth) {
        car = c;
        travel = travelNow;
        lookAhead = std::min(ahead, float(kMaxSamples - 1));
        carHalfWidth = halfWidth;
        n = std::min(static_cast<int>((kMaxX - kMinX) / kStep) + 1, kMaxCandidates);
        samples = static_cast<int>(lookAhead) + 1;
        const float dh = car.rotateSpeed / std::max(car.speed, 0.05f);
        for (int i = 0; i < n; ++i) {
            const float target = X(i);
            float x = car.x, h = car.heading;
            for (int k = 0; k < samples; ++k) {
                path[i][k] = x;
                const float want = WantedHeading(target - x, car.speed);
                h += std::clamp(want - h, -dh, dh);
                x = std::clamp(x + 2.f * h, -11.25f, 11.9f);
            }
            // Keep near the middle and avoid needless swerves.
            cost[i] = 0.4f * std::abs(target) + 0.6f * std::abs(target - car.x);
        }
    }
    static float X(int i) { return kMinX + kStep * static_cast<float>(i); }
    int Sample(float dy) const { return std::clamp(static_cast<int>(dy + 0.5f), 0, samples - 1); }

    void Hazard(const Footprint& f) {
        const float dy = f.y - travel;
        // The car is about 4.5 long: the hazard counts from its near end to the car's tail passing its far end.
        const float from = dy - f.halfLength - 2.4f, to = dy + f.halfLength + 2.4f;
        if (to < 0 || from > lookAhead) return;
        const float clearance = f.halfWidth + carHalfWidth + 0.35f;
        const float k = 1.f + std::max(from, 0.f) / 15.f;
        const float urgency = 20000.f / (k * k);
        const int a = Sample(std::max(from, 0.f)), b = Sample(to);
        for (int i = 0; i < n; ++i)
            for (int j = a; j <= b; ++j)
                if (std::abs(path[i][j] - f.x) < clearance) {
                    cost[i] += urgency;
                    break;
                }
    }
    void Reward(float rx, float y, float value, float reachWidth = 1.6f) {
        const float dy = y - travel;
        if (dy < 1 || dy > lookAhead) return;
        const int j = Sample(dy);
        for (int i = 0; i < n; ++i)
            if (std::abs(path[i][j] - rx) < reachWidth) cost[i] -= value / (1.f + dy * 0.02f);
    }
    void Side(bool left, float value) {
        for (int i = 0; i < n; ++i)
            if (left ? X(i) >= 10.8f : X(i) <= -10.2f) cost[i] -= value;
    }
    float Best() const {
        int best = 0;
        for (int i = 1; i < n; ++i)
            if (cost[i] < cost[best]) best = i;
        return X(best);
    }
};

bool Shown(const GameObject* go) { return go && go->activeSelf() && !go->destroyed(); }

}  // namespace

AutoPilot* AutoPilot::Attach() {
    if (instance) return instance;
    auto& go = GameObject::Create("AutoPilot");
    // One driver plays every race of the process, replays included.
    DontDestroyOnLoad(go);
    instance = &go.AddComponent<AutoPilot>();
    return instance;
}

void AutoPilot::OnDestroy() {
    ReleaseAll();
    if (instance == this) instance = nullptr;
}

float AutoPilot::ChooseTarget(const TrackSpawner& sp, float carX, float travel, float lookAhead, float carHalfWidth,
                              float heading, float speed, float rotateSpeed) {
    // One planner for the process: its path table is large and needs no fresh memory per frame.
    static Scorer s;
    s.Init({carX, heading, speed, rotateSpeed}, travel, lookAhead, carHalfWidth);
    Footprint f;
    for (const GameObject* o : sp.obstacles) {
        if (!Shown(o)) continue;
        if (o->CompareTag("Zombie") || o->CompareTag("Snowman")) {
            s.Reward(o->transform().localPosition().x, o->transform().localPosition().y, 40);
            continue;
        }
        if (FootprintOf(*o, f)) s.Hazard(f);
    }
    for (const GameObject* p : sp.pillars)
        if (Shown(p) && FootprintOf(*p, f)) s.Hazard(f);
    if (Shown(sp.secretCarObstacle) && FootprintOf(*sp.secretCarObstacle, f)) s.Hazard(f);
    for (const GameObject* c : sp.coins)
        if (Shown(c)) s.Reward(c->transform().localPosition().x, c->transform().localPosition().y, 60);
    if (Shown(sp.turn360))
        s.Reward(sp.turn360->transform().localPosition().x, sp.turn360->transform().localPosition().y, 150, 1.8f);
    for (const GameObject* p : sp.powerUps)
        if (Shown(p)) s.Reward(p->transform().localPosition().x, p->transform().localPosition().y, 120);

    // Wall-tap segments: ride the wall while the stage is undecided, unless something stands in the wall's lane
    // (a 360 pick-up lets obstacles land on either half): the slide cannot swerve.
    if (const int side = WallRideSide(sp, travel)) {
        const int segment = sp.IsWallTap(sp.currentRoad) ? sp.currentRoad : sp.nextRoad;
        const float segmentStart = segment == sp.currentRoad ? sp.begin : sp.begin + sp.settings.segmentSpacing;
        bool blocked = false;
        for (const GameObject* o : sp.obstacles) {
            if (!Shown(o) || !FootprintOf(*o, f) || o->CompareTag("Zombie") || o->CompareTag("Snowman")) continue;
            const bool inRide = f.y + f.halfLength > travel - 3 && f.y - f.halfLength < segmentStart + 195;
            const bool inLane = side > 0 ? f.x + f.halfWidth > 8.5f : f.x - f.halfWidth < -8.f;
            blocked |= inRide && inLane;
        }
        if (!blocked) s.Side(side > 0, 1500);
    }
    return s.Best();
}

int AutoPilot::WallRideSide(const TrackSpawner& sp, float travel) {
    const GameManager* gm = GameManager::instance;
    const float spacing = sp.settings.segmentSpacing;
    auto side = [&](int segment) { return sp.Kind(segment) == SegmentKind::WallTapLeft ? 1 : -1; };
    // The stage of the current segment is open until decided; touching its wall after that would crash.
    if (sp.IsWallTap(sp.currentRoad)) {
        const bool decided = gm && gm->isWallTapStageFinished;
        return !decided && travel < sp.begin + 150 ? side(sp.currentRoad) : 0;
    }
    // The next one: its trigger wall starts 20 before it becomes current.
    if (sp.IsWallTap(sp.nextRoad) && travel > sp.begin + spacing - 45) return side(sp.nextRoad);
    return 0;
}

void AutoPilot::Press(int direction) {
    if (direction == steer) return;
    ReleaseAll();
    steer = direction;
    if (direction == 0) return;
    const bool left = direction > 0;
    auto* mobile = CarControllerMobile::instance;
    if (TrackSpawner* sp = TrackSpawner::instance; sp && sp->currentCar) {
        if (auto* kb = sp->currentCar->GetComponent<CarControllerKeyboard>(); kb && kb->isActiveAndEnabled()) {
            // "Horizontal" is -1 for the player's left (+x).
            Input::SetAxisOverride(left ? -1.f : 1.f);
            (left ? leftDown : rightDown) = true;
            return;
        }
    }
    const bool pressed = EventSystem::Down(left ? "LeftButton" : "RightButton", left ? kLeftPointer : kRightPointer);
    if (!pressed && mobile) {
        if (left)
            mobile->MovePlayerLeft();
        else
            mobile->MovePlayerRight();
    }
    (left ? leftDown : rightDown) = true;
    ++taps;
}

void AutoPilot::ReleaseAll() {
    if (!leftDown && !rightDown) return;
    Input::SetAxisOverride(std::nullopt);
    auto* mobile = CarControllerMobile::instance;
    if (leftDown) {
        if (!EventSystem::Up("LeftButton", kLeftPointer) && mobile) mobile->StopMovingLeft();
    }
    if (rightDown) {
        if (!EventSystem::Up("RightButton", kRightPointer) && mobile) mobile->StopMovingRight();
    }
    leftDown = rightDown = false;
    steer = 0;
}

void AutoPilot::Update() {
    GameManager* gm = GameManager::instance;
    TrackSpawner* sp = TrackSpawner::instance;
    if (!gm || !sp || !sp->currentCar) return;
    ++framesSinceStart;

    // Panels first: the tutorial's OK, then the start button.
    if (gm->tutorialPanel && gm->tutorialPanel->activeInHierarchy() && gm->okTutorialButton) {
        if (framesSinceStart % 15 == 0) EventSystem::Tap(gm->okTutorialButton->gameObject());
        return;
    }
    if (!gm->isGameStarted) {
        ReleaseAll();
        if (gm->startButton && gm->startButton->activeInHierarchy() && framesSinceStart % 20 == 10)
            EventSystem::Tap(*gm->startButton);
        return;
    }
    if (gm->isPaused) return;

    CarController* car = CarController::EnabledOn(*sp->currentCar);
    if (!car || !sp->currentCar->activeInHierarchy()) {
        // Crashed: replay from the finish panel, or (before it exists) the run controller's own replay.
        ReleaseAll();
        if (crashedFrames++ == 0) crashFrame = framesSinceStart;
        if (framesSinceStart - crashFrame > 250 && framesSinceStart % 30 == 0) {
            GameObject* replay = GameObject::Find("restartButton");
            if (!replay) replay = GameObject::Find("replayButton");
            if (replay) {
                EventSystem::Tap(*replay);
            } else {
                gm->RestartLevel();
            }
            ++replays;
            crashedFrames = 0;
        }
        return;
    }
    crashedFrames = 0;

    // The wall slide and the return drive the car themselves.
    if (gm->isWallTapStage || !car->isMayMove) {
        ReleaseAll();
        return;
    }

    const float carX = car->carX();
    const float travel = sp->RoadTravel();
    targetX = ChooseTarget(*sp, carX, travel, lookAhead, carHalfWidth, car->heading(), car->carSpeed, car->rotateSpeed);

    // A lane against the wall of a wall-tap zone: press on into the wall until the slide takes over.
    if (const int side = WallRideSide(*sp, travel)) {
        if (side > 0 && targetX >= 10.8f) targetX = 15;
        if (side < 0 && targetX <= -10.2f) targetX = -15;
    }

    // Steer for a heading that closes the gap, at most the controller's 0.2.
    const float error = targetX - carX;
    const float wantHeading = WantedHeading(error, car->carSpeed);
    const float h = car->heading();
    const float tolerance = car->rotateSpeed * 0.6f;
    int dir = 0;
    if (std::abs(error) < deadBand && std::abs(h) < tolerance * 2) {
        dir = h > tolerance ? -1 : (h < -tolerance ? 1 : 0);
    } else if (h < wantHeading - tolerance) {
        dir = 1;
    } else if (h > wantHeading + tolerance) {
        dir = -1;
    }
    Press(dir);
}

void AutoPilot::WriteSummary(nlohmann::json& out) const {
    out["targetX"] = targetX;
    out["steer"] = steer;
    out["taps"] = taps;
    out["replays"] = replays;
}

}  // namespace vx
