#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>

#include "app/DrivePlanner.h"
#include "app/TrackView.h"
#include "engine/Behaviour.h"

namespace vx {

class CarController;
class GameManager;
class GameObject;
class Transform;

// The demo driver behind --autoplay, the soak tests and the benchmarks. It plays as a player would: it taps the
// tutorial's OK, the start button and the finish panel's replay; it looks at the road (TrackView: the shown
// colliders under the track container), at the car (its placement and heading, its speed as the read-out shows
// it, the shield bubble) and at the wall-tap banner (whether the zone's stage is decided); and it steers only by
// holding the "LeftButton" / "RightButton" touch areas, or the arrow keys when the keyboard controller drives. It
// plans a few times a second (DrivePlanner) and follows the plan in between, planning again at once should the car
// leave the predicted line. Nothing here moves the car or changes the game's state; the only object it adds to a
// race scene is a watch that tells it when the scene goes. It allocates nothing per frame.
class AutoPilot : public Behaviour {
public:
    // Adds a driver that plays every race scene of the process (once); it waits outside race scenes.
    static AutoPilot* Attach();
    static inline AutoPilot* instance = nullptr;

    // How hard the driver thinks, per controller: the search's shape, a second one for when no path of the first
    // stays clear to its end (wider for the touch car, cut otherwise for the keyboard car), and the physics steps
    // between two plans. The keyboard car is faster and less nimble, so it plans with wider beams.
    struct Style {
        DrivePlanner::Shape shape;
        DrivePlanner::Shape hardShape;
        int replanSteps = 12;
        // Keep a way round on both sides of the road (DrivePlanner::keepBothSides).
        bool keepBothSides = false;
        // Drive through 360 pick-ups for their bonus (DrivePlanner::takeSpins).
        bool takeSpins = true;
    };
    // The keyboard car passes up the 360 pick-ups: at its speed the spin carries it, blind to its keys, past more
    // than two rows of obstacles, and the races it loses that way outweigh the bonus. A chain of obstacles can close
    // every way it has within a few rows, so it keeps the most paths the planner holds, cuts the next few steps
    // finely, tries a second shape when no path stays clear, and plans again every other step: each of these made
    // its races last longer over hundreds of seeds, at about seven times the cost of a frame.
    Style touchStyle{{}, {{4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 12}, 11, 32, DrivePlanner::kMoveCount}, 12, false, true};
    Style keyboardStyle{
        {{2, 2, 3, 3, 4, 4, 6, 6, 8, 8, 8, 8, 8, 8, 10}, 15, DrivePlanner::kBeam, DrivePlanner::kMoveCount},
        {{4, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8, 8}, 15, DrivePlanner::kBeam, DrivePlanner::kMoveCount},
        2,
        true,
        false};
    // Off the predicted line by more than this (road units) means the plan no longer fits.
    float lineTolerance = 0.3f;

    // --- State (summary, tests, benchmarks) ---
    int steer = 0;  // the control held: 1 towards the player's left (world +x), -1 right, 0 none
    long taps = 0;  // touch-area presses or key presses
    long replays = 0;
    long plans = 0;
    long lineMisses = 0;      // plans made because the car left the predicted line
    long hardPlans = 0;       // plans searched again with the second shape (when it differs from the first)
    long planSteps = 0;       // car steps simulated by all plans
    int plannedSurvival = 0;  // steps the last plan expected to stay clear

    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void WriteSummary(nlohmann::json& out) const;

    // The scene the driver was playing is being unloaded (its watch object goes with it).
    void SceneGone();

private:
    void Drive(GameManager& gm, GameObject& carObject, CarController& car);
    const Style& StyleOf(const CarModel& model) const { return model.keyboard ? keyboardStyle : touchStyle; }
    void MakePlan(GameManager& gm, GameObject& carObject, CarController& car, const CarModel& model,
                  const CarState& state);
    bool OnPlannedLine(const CarState& s) const;
    CarModel ModelOf(const CarController& car) const;
    void Press(int direction, bool keyboard);
    void ReleaseAll();
    void WatchScene();

    TrackView view;
    DrivePlanner planner;
    DrivePlanner::Plan plan;
    bool havePlan = false;
    int stepsSincePlan = 0;
    // The states the plan expects after each of its first steps.
    std::array<CarState, 16> predicted{};
    int predictedCount = 0;

    // Looked up once per scene; dropped when the scene goes.
    GameObject* sceneWatch = nullptr;
    Transform* container = nullptr;
    GameObject* leftArea = nullptr;
    GameObject* rightArea = nullptr;
    bool keysHeld = false;
    bool leftDown = false;
    bool rightDown = false;
    bool sceneGone = false;

    long framesSinceStart = 0;
    long crashedFrames = 0;
    long crashFrame = 0;
};

}  // namespace vx
