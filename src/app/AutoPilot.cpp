/*
 * Plays races by feeding the engine the input a player would give. Update taps whichever panel is
 * up, waits out the stages in which the game moves the car, and otherwise calls Drive. Drive reads
 * the car's state, has MakePlan search when the plan is missing, used up or no longer fits the
 * car, and hands the planned control to Press. FixedUpdate counts the physics steps since the last
 * plan, and that count picks the move to follow. SceneGone drops the pointers into a scene, and
 * WatchScene later lets go of input still held from it.
 */
#include "app/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "run/CarControllerKeyboard.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"
#include "services/Tags.h"
#include "track/TrackSpawner.h"

namespace vx {

namespace {

constexpr int kLeftPointer = 71;
constexpr int kRightPointer = 72;
// The arrow keys move the "Horizontal" axis by this much per second.
constexpr float kKeyAxisSensitivity = 3;
// The 360 spin lasts half a second.
constexpr float kSpinSeconds = 0.5f;

// Sits in the race scene and tells the driver when the scene goes, so that nothing of it is touched afterwards.
class SceneWatch : public Behaviour {
public:
    void OnDestroy() override {
        // The driver can be destroyed before the watch; its OnDestroy has then cleared instance.
        if (AutoPilot::instance) AutoPilot::instance->SceneGone();
    }
};

// The centre of the car's collider in the container's frame.
glm::vec2 CarPlacement(const Transform& container, const GameObject& car, const BoxCollider& box) {
    const glm::vec3 world = car.transform().TransformPoint(box.center);
    const glm::vec3 p = container.InverseTransformPoint(world);
    return {p.x, p.y};
}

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

void AutoPilot::SceneGone() {
    // The touch areas and the container go with the scene; the held pointers are let go on the next frame.
    sceneWatch = nullptr;
    container = nullptr;
    leftArea = rightArea = nullptr;
    havePlan = false;
    sceneGone = true;
}

// Finishes what SceneGone put off, then places a new watch if the scene has none. The down flags
// and keysHeld outlive SceneGone because they tell this method what still has to be let go.
void AutoPilot::WatchScene() {
    if (sceneGone) {
        // The areas are null by now, so the pointers are raised by id alone.
        if (leftDown) EventSystem::PointerUp(kLeftPointer, {0, 0});
        if (rightDown) EventSystem::PointerUp(kRightPointer, {0, 0});
        leftDown = rightDown = false;
        if (keysHeld) {
            Input::SetKey(KeyCode::LeftArrow, false);
            Input::SetKey(KeyCode::RightArrow, false);
            keysHeld = false;
        }
        steer = 0;
        sceneGone = false;
    }
    if (!sceneWatch) {
        sceneWatch = &GameObject::Create("AutoPilotSceneWatch");
        sceneWatch->AddComponent<SceneWatch>();
    }
}

// Moves are planned per physics step, so the count runs here and not in Update: two steps within
// one frame move the plan on by two.
void AutoPilot::FixedUpdate() { ++stepsSincePlan; }

// Acts only when the wanted control differs from the one held, so taps counts presses and not
// frames. In touch mode the opposite area is let go before the new one is pressed, and direction 0
// lets go of both.
void AutoPilot::Press(int direction, bool keyboard) {
    if (direction == steer) return;
    if (keyboard) {
        // The left arrow steers towards the player's left (world +x).
        Input::SetKey(KeyCode::LeftArrow, direction > 0);
        Input::SetKey(KeyCode::RightArrow, direction < 0);
        keysHeld = direction != 0;
        if (direction != 0) ++taps;
        steer = direction;
        return;
    }
    if (leftDown && direction <= 0) {
        if (leftArea) EventSystem::Up(*leftArea, kLeftPointer);
        leftDown = false;
    }
    if (rightDown && direction >= 0) {
        if (rightArea) EventSystem::Up(*rightArea, kRightPointer);
        rightDown = false;
    }
    // Stays 0 until the new press is made: if the area is not found, the next call with the same
    // direction tries again.
    steer = 0;
    if (direction == 0) return;
    GameObject*& area = direction > 0 ? leftArea : rightArea;
    if (!area) area = GameObject::FindWithTag(direction > 0 ? tags::kLeftButton : tags::kRightButton);
    if (!area) return;
    EventSystem::Down(*area, direction > 0 ? kLeftPointer : kRightPointer);
    (direction > 0 ? leftDown : rightDown) = true;
    steer = direction;
    ++taps;
}

// Lets go of the held control but leaves the plan alone; callers drop it where it no longer holds.
// Once the areas are null the flags clear without a pointer going up, so Update must run
// WatchScene first after a scene change.
void AutoPilot::ReleaseAll() {
    if (keysHeld) {
        Input::SetKey(KeyCode::LeftArrow, false);
        Input::SetKey(KeyCode::RightArrow, false);
        keysHeld = false;
    }
    if (leftDown && leftArea) EventSystem::Up(*leftArea, kLeftPointer);
    if (rightDown && rightArea) EventSystem::Up(*rightArea, kRightPointer);
    leftDown = rightDown = false;
    steer = 0;
}

CarModel AutoPilot::ModelOf(const CarController& car) const {
    CarModel m;
    const auto* mobile = dynamic_cast<const CarControllerMobile*>(&car);
    m.keyboard = mobile == nullptr;
    m.speed = car.carSpeed;
    m.acceleration = car.acceleration;
    m.rotateSpeed = car.rotateSpeed;
    m.turnSpeed = car.turnSpeed;
    m.lateralFactor = mobile ? mobile->accelerationTurnSpeed * Time::fixedDeltaTime : 1;
    m.axisStep = kKeyAxisSensitivity * Time::fixedDeltaTime;
    // This is the sign from the last look, so MakePlan and Drive set it again once the view may be
    // newer.
    m.lateralSign = view.car.lateralSign;
    // Rounding keeps a quotient just under a whole number from losing a step: with steps of 0.02 s
    // the spin takes 25.
    m.spinSteps = static_cast<int>(std::lround(kSpinSeconds / Time::fixedDeltaTime));
    return m;
}

bool AutoPilot::OnPlannedLine(const CarState& s) const {
    const int k = stepsSincePlan;
    if (k == 0) return true;
    if (k >= predictedCount) return false;
    const CarState& p = predicted[k];
    return std::abs(s.x - p.x) <= lineTolerance && std::abs(s.heading - p.heading) <= 0.006f;
}

void AutoPilot::MakePlan(GameManager& gm, GameObject& carObject, CarController& car, const CarModel& model,
                         const CarState& state) {
    auto* box = carObject.GetComponent<BoxCollider>();
    if (!box || !container) return;
    TrackView::WallRide ride;
    ride.wallX = {car.leftBorder, car.rightBorder};
    // The speed is a distance per physics step: 0.4 with steps of 0.02 s makes 20 per second.
    ride.roadPerSecond = model.speed / Time::fixedDeltaTime;
    view.Look(*container, carObject, *box, gm.isWallTapStageFinished, gm.hasShield, ride, model.speed);
    CarModel m = model;
    m.lateralSign = view.car.lateralSign;
    CarState s = state;
    s.x = view.car.x;
    s.y = view.car.y;
    const Style& style = StyleOf(m);
    planner.shape = style.shape;
    planner.keepBothSides = style.keepBothSides;
    planner.takeSpins = style.takeSpins;
    // The old plan goes in together with the number of steps already driven since it was made.
    plan = planner.Search(view, m, s, havePlan ? &plan : nullptr, stepsSincePlan);
    if (plan.survived < plan.steps && style.hardShape != style.shape) {
        // In trouble: think harder (the same shape again would only find the same plan).
        planner.shape = style.hardShape;
        const DrivePlanner::Plan first = plan;
        // The offset is 0 here, as none of the first plan's steps has been driven yet.
        plan = planner.Search(view, m, s, &first, 0);
        ++hardPlans;
    }
    havePlan = true;
    stepsSincePlan = 0;
    ++plans;
    planSteps += planner.pathSteps;
    plannedSurvival = plan.survived;
    // Where the plan expects the car over the next steps, to notice when it is off the line.
    predicted[0] = s;
    predictedCount = 1;
    CarState p = s;
    // Entry k is the state after k moves, so it comes from move k - 1: entry 3 follows moves 0, 1
    // and 2. The control is worked out from the simulated state at each step, since a move alone
    // does not fix it.
    while (predictedCount < static_cast<int>(predicted.size()) && predictedCount < plan.steps) {
        const int control =
            DrivePlanner::Control(static_cast<DrivePlanner::Move>(plan.moves[predictedCount - 1]), m, p);
        DrivePlanner::Step(m, p, control);
        predicted[predictedCount++] = p;
    }
}

void AutoPilot::Drive(GameManager& gm, GameObject& carObject, CarController& car) {
    if (!container) {
        GameObject* road = GameObject::FindWithTag(tags::kMainRoad);
        if (!road) return;
        container = &road->transform();
    }
    auto* box = carObject.GetComponent<BoxCollider>();
    if (!box) return;
    const CarModel model = ModelOf(car);
    CarState s;
    const glm::vec2 at = CarPlacement(*container, carObject, *box);
    s.x = at.x;
    s.y = at.y;
    s.heading = car.heading();
    s.axis = model.keyboard ? Input::GetAxis("Horizontal") : 0;
    s.speed = car.carSpeed;
    s.shield = gm.hasShield;
    const int replanSteps = StyleOf(model).replanSteps;
    // A plan that has reached its replan step is replaced anyway and does not count as a miss.
    const bool offLine = havePlan && stepsSincePlan < replanSteps && !OnPlannedLine(s);
    if (offLine) ++lineMisses;
    // With replanSteps at 2, a plan serves steps 0 and 1 and is replaced at step 2.
    if (!havePlan || stepsSincePlan >= replanSteps || offLine) MakePlan(gm, carObject, car, model, s);
    if (!havePlan) return;
    // Past the end of a short plan its last move is kept. The plan must have at least one step for
    // this range to be valid.
    const int k = std::clamp(stepsSincePlan, 0, plan.steps - 1);
    CarModel m = model;
    m.lateralSign = view.car.lateralSign;
    Press(DrivePlanner::Control(static_cast<DrivePlanner::Move>(plan.moves[k]), m, s), model.keyboard);
}

void AutoPilot::Update() {
    GameManager* gm = GameManager::instance;
    TrackSpawner* sp = TrackSpawner::instance;
    // Comes before the early return, so that input held from the old scene is let go even while no
    // race is loaded.
    if (sceneGone) WatchScene();
    if (!gm || !sp || !sp->currentCar) return;
    WatchScene();
    ++framesSinceStart;

    // Panels first: the tutorial's OK, then the start button.
    if (gm->tutorialPanel && gm->tutorialPanel->activeInHierarchy() && gm->okTutorialButton) {
        ReleaseAll();
        if (framesSinceStart % 15 == 0) EventSystem::Tap(gm->okTutorialButton->gameObject());
        return;
    }
    if (!gm->isGameStarted) {
        ReleaseAll();
        if (gm->startButton && gm->startButton->activeInHierarchy() && framesSinceStart % 20 == 10)
            EventSystem::Tap(*gm->startButton);
        return;
    }
    // A pause keeps the plan and the held control as they are.
    if (gm->isPaused) return;

    CarController* car = CarController::EnabledOn(*sp->currentCar);
    if (!car || !sp->currentCar->activeInHierarchy()) {
        // Crashed: once the finish panel is up, its replay button.
        ReleaseAll();
        havePlan = false;
        // Marks only the first frame of a crash. If that is frame 1000, the first tap comes at
        // 1260, the first multiple of 30 more than 250 frames later.
        if (crashedFrames++ == 0) crashFrame = framesSinceStart;
        if (framesSinceStart - crashFrame > 250 && framesSinceStart % 30 == 0) {
            // The gift-car offer may stand in front of the finish panel.
            if (GameObject* gift = GameObject::Find("okGiftCarButton")) {
                EventSystem::Tap(*gift);
            } else if (GameObject* replay = GameObject::Find("restartButton"); replay && EventSystem::Tap(*replay)) {
                ++replays;
                // If the car is still gone on the next frame, the wait of 250 frames starts afresh
                // before another tap.
                crashedFrames = 0;
            }
        }
        return;
    }
    crashedFrames = 0;

    // The wall slide, its return and the 360 spin drive the car themselves.
    if (gm->isWallTapStage || !car->isMayMove) {
        ReleaseAll();
        // The game has moved the car meanwhile, so driving resumes with a new search.
        havePlan = false;
        return;
    }
    Drive(*gm, *sp->currentCar, *car);
}

void AutoPilot::WriteSummary(nlohmann::json& out) const {
    out["steer"] = steer;
    out["taps"] = taps;
    out["replays"] = replays;
    out["plans"] = plans;
    out["lineMisses"] = lineMisses;
    out["hardPlans"] = hardPlans;
    out["plannedSurvivalSteps"] = plannedSurvival;
}

}  // namespace vx
