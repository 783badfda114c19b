#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "run/RaceCamera.h"
#include "support/car_fixture.h"

namespace vx::test {
namespace {

// One expected run. The step numbers are exact, so a change to the acceleration, the shift
// thresholds or the order of work inside a physics step moves them.
struct GearCase {
    const char* scene;
    bool keyboard;
    float startSpeed, maxSpeed;
    std::vector<int> shiftSteps;  // the run's physics steps at which gears 2 to 6 engage
    int capStep;                  // the first step that finds the speed at the cap
};

// Records, per physics step of the run, the gear and speed after the step.
struct RunRecord {
    std::vector<int> shiftSteps;
    // Entry i is the speed after the step before shift i, which is the speed the shifting step
    // started from.
    std::vector<float> speedBeforeShift;
    std::vector<float> speeds;  // speeds[n - 1] after step n
    // Steps count from 1, so 0 means that the cap has not been reached.
    int capStep = 0;
};

// Runs the car until its acceleration first reads 0 or maxSteps physics steps have passed. In the
// second case capStep stays 0, which the caller's comparison then catches.
RunRecord DriveUntilCap(CarScene& s, CarController& c, int maxSteps) {
    RunRecord r;
    int step = 0;
    float lastGear = c.gear;
    float lastSpeed = c.carSpeed;
    // Installed before StartRun so that the first physics step of the run is number 1. It runs
    // after the controller's step, and compares with the values saved from the step before to
    // notice a shift.
    Engine::onFixedStep = [&] {
        ++step;
        if (c.gear != lastGear) {
            r.shiftSteps.push_back(step);
            r.speedBeforeShift.push_back(lastSpeed);
        }
        // Acceleration drops to 0 in the step that finds the speed at the cap, one step after the
        // speed got there. Later steps read 0 as well, so the first one is kept.
        if (c.acceleration == 0 && r.capStep == 0) r.capStep = step;
        lastGear = c.gear;
        lastSpeed = c.carSpeed;
        r.speeds.push_back(c.carSpeed);
    };
    s.StartRun();
    while (step < maxSteps && r.capStep == 0) s.Step();
    // The hook refers to locals of this function, so it must be gone before they are.
    Engine::onFixedStep = nullptr;
    return r;
}

class GearShifts : public ::testing::TestWithParam<GearCase> {};

TEST_P(GearShifts, ShiftAtTheirStepsAndCap) {
    const GearCase& g = GetParam();
    CarScene s(g.scene, {.keyboard = g.keyboard});
    s.Step();
    // The cast gives both branches the same base type, so one set of checks serves the keyboard
    // and the touch controller.
    CarController& c = g.keyboard ? static_cast<CarController&>(s.keys()) : s.touch();
    ASSERT_TRUE(c.enabled());
    EXPECT_FLOAT_EQ(c.carSpeed, g.startSpeed);
    EXPECT_FLOAT_EQ(c.maxSpeed, g.maxSpeed);
    EXPECT_EQ(c.gear, 1);

    const RunRecord r = DriveUntilCap(s, c, 3000);
    // Compares the whole list, so an extra or missing shift fails as well as a late one.
    EXPECT_THAT(r.shiftSteps, ::testing::ElementsAreArray(g.shiftSteps));
    EXPECT_EQ(c.gear, 6);
    EXPECT_EQ(r.capStep, g.capStep);
    ASSERT_GE(r.speeds.size(), static_cast<size_t>(g.capStep));
    // The step before the cap step carried the speed over the cap, by less than one acceleration step.
    EXPECT_LT(r.speeds[g.capStep - 3], g.maxSpeed);
    // speeds[n - 1] belongs to step n, so index capStep - 2 is the step before the cap step. With
    // capStep 1667, entry 1664 (step 1665) is still below 1.1 and entry 1665 (step 1666) has
    // reached it.
    EXPECT_GE(r.speeds[g.capStep - 2], g.maxSpeed);
    EXPECT_LT(r.speeds[g.capStep - 2], g.maxSpeed + 0.001f);
    // From then on the speed stays.
    const float capped = c.carSpeed;
    // 20 more steps must leave the speed exactly equal, since an acceleration of 0 adds nothing.
    s.Step(20);
    EXPECT_EQ(c.carSpeed, capped);
    EXPECT_EQ(c.acceleration, 0);
    EXPECT_EQ(c.gear, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, GearShifts,
    ::testing::Values(
        GearCase{"CarFixture", false, 0.5f, 1.1f, {168, 350, 561, 819, 1159}, 1667},
        // Rally: the first two steps both shift (gap 0.6 below 0.833, then below 0.667).
        GearCase{"Rally", false, 0.9f, 1.5f, {1, 2, 168, 471, 849}, 1397},
        // Keyboard: the threshold divides by 5, so the first gap (1.0) equals it and the shift comes a step later.
        GearCase{"CarFixture", true, 0.5f, 1.5f, {2, 202, 424, 691, 1039}, 1555},
        GearCase{"Rally", true, 0.7f, 2.0f, {1, 78, 318, 598, 956}, 1483}),
    [](const auto& info) {
        // Builds names such as "RallyTouch" from letters alone, as gtest requires. Any scene other
        // than Rally is called Normal, so a third scene would need its own name to avoid
        // duplicates.
        return std::string(info.param.scene == std::string("Rally") ? "Rally" : "Normal") +
               (info.param.keyboard ? "Keyboard" : "Touch");
    });

TEST(CarShiftSpeeds, TouchShiftsJustAboveEachTenth) {
    CarScene s;
    s.Step();
    const RunRecord r = DriveUntilCap(s, s.touch(), 3000);
    ASSERT_EQ(r.speedBeforeShift.size(), 5u);
    // The cap is 1.1, so these marks are the speeds at which 0.5, 0.4, 0.3, 0.2 and 0.1 are left
    // to gain.
    const float marks[] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        // Strictly above the mark and by less than 0.001: the shift comes in the first step that
        // starts past the mark. Index 0 is the shift into gear 2, hence i + 2.
        EXPECT_GT(r.speedBeforeShift[i], marks[i]) << "shift " << i + 2;
        EXPECT_LT(r.speedBeforeShift[i], marks[i] + 0.001f) << "shift " << i + 2;
    }
}

TEST(CarRoad, RollsSlowlyBeforeTheRunThenByTheCarSpeed) {
    CarScene s;
    s.Step();
    const float z0 = s.road().transform().position().z;
    s.Step(10);
    // The road moves 0.2 a step before the run, whatever the car's speed of 0.5 says.
    EXPECT_NEAR(s.road().transform().position().z - z0, 10 * 0.2f, 1e-4f);

    // Once running, each step advances the road by the speed the car had in that step.
    const float z1 = s.road().transform().position().z;
    s.StartRun();
    double expected = 0;
    for (int i = 0; i < 50; ++i) {
        // Read before the step, because the road moves by the speed the step starts with. The car
        // gains about 0.1 in its first 168 steps, so reading afterwards would add about 0.03 over
        // these 50 steps, far beyond the tolerance.
        expected += s.touch().carSpeed;
        s.Step();
    }
    EXPECT_NEAR(s.road().transform().position().z - z1, expected, 1e-3);
    // The car itself stays where it is along the road.
    EXPECT_FLOAT_EQ(s.car().transform().position().z, 0);
}

TEST(CarRoad, StandsStillBeforeTheRunOnWindingMaps) {
    for (const char* map : {"Touge", "Rally"}) {
        CarScene s(map);
        s.Step(10);
        // Compared exactly, as a road that is never moved picks up no rounding.
        EXPECT_EQ(s.road().transform().position().z, 0) << map;
    }
}

// --- Steering ------------------------------------------------------------------------------------------------

struct HoldCase {
    // A sequence of presses and releases with the two steering flags expected at its end. In no
    // case are both flags set, even while both sides are held.
    const char* name;
    std::vector<const char*> actions;  // "L+", "L-", "R+", "R-"
    bool moveLeft, moveRight;
};

class SteeringHandOver : public ::testing::TestWithParam<HoldCase> {};

// No step is taken: the press and release methods settle the flags themselves. Releasing the
// steering side hands over to the other side if that is still held, while releasing the side that
// is not steering changes nothing.
TEST_P(SteeringHandOver, LastPressedSideSteers) {
    CarScene s;
    CarControllerMobile& c = *CarControllerMobile::instance;
    for (const char* a : GetParam().actions) {
        // A std::string makes the comparisons below test the text and not the pointers.
        const std::string act = a;
        if (act == "L+") c.MovePlayerLeft();
        if (act == "L-") c.StopMovingLeft();
        if (act == "R+") c.MovePlayerRight();
        if (act == "R-") c.StopMovingRight();
    }
    EXPECT_EQ(c.moveLeft, GetParam().moveLeft);
    EXPECT_EQ(c.moveRight, GetParam().moveRight);
}

INSTANTIATE_TEST_SUITE_P(Holds, SteeringHandOver,
                         ::testing::Values(HoldCase{"LeftOnly", {"L+"}, true, false},
                                           HoldCase{"LeftThenRight", {"L+", "R+"}, false, true},
                                           HoldCase{"ReleaseRightWhileLeftHeld", {"L+", "R+", "R-"}, true, false},
                                           HoldCase{"ReleaseLeftWhileRightHeld", {"L+", "R+", "L-"}, false, true},
                                           HoldCase{"RightThenLeftReleaseLeft", {"R+", "L+", "L-"}, false, true},
                                           HoldCase{"BothReleased", {"L+", "R+", "R-", "L-"}, false, false},
                                           HoldCase{"ReleaseOnly", {"L+", "L-"}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarSteering, HandOverTurnsTheHeadingBack) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    c.MovePlayerLeft();
    s.Step(5);
    EXPECT_NEAR(c.heading(), 5 * c.rotateSpeed, 1e-6f);
    c.MovePlayerRight();
    s.Step(8);
    // Left counts as positive and each step turns by rotateSpeed: 5 steps left and 8 right give 5
    // - 8 = -3. The 4 steps back to the left below then give -3 + 4 = 1.
    EXPECT_NEAR(c.heading(), -3 * c.rotateSpeed, 1e-6f);
    c.StopMovingRight();  // left is still held
    s.Step(4);
    EXPECT_NEAR(c.heading(), 1 * c.rotateSpeed, 1e-6f);
}

TEST(CarSteering, HeadingStaysWithinBoundsAndDrivesTheBody) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    c.MovePlayerLeft();
    s.Step(40);
    EXPECT_FLOAT_EQ(c.heading(), 0.2f);
    // Applied normalised: a raw 0.2 is a yaw of about 22.6 degrees, towards +x.
    const glm::quat q = s.car().transform().localRotation();
    // The raw quaternion has w = 1 and y = 0.2, so its length is the root of 1.04 and the
    // normalised y is about 0.196. Twice the arcsine of that is 22.62 degrees.
    EXPECT_NEAR(glm::degrees(2 * std::asin(q.y)), 22.62f, 0.05f);
    EXPECT_NEAR(s.car().transform().forward().x, std::sin(glm::radians(22.62f)), 1e-3f);
    c.StopMovingLeft();
    c.MovePlayerRight();
    // The heading has to cross the full range from 0.2 to -0.2, so this takes more steps than the
    // turn from the middle.
    s.Step(60);
    EXPECT_FLOAT_EQ(c.heading(), -0.2f);

    // At heading 0.2 and the top speed the body slides at 1.1 * 0.2 * 100 = 22 units a second.
    c.StopMovingRight();
    c.MovePlayerLeft();
    // Sets the top speed directly instead of driving the many steps it takes to reach it.
    c.carSpeed = c.maxSpeed;
    s.Step(60);
    ASSERT_NE(c.carRigidbody, nullptr);
    EXPECT_NEAR(c.carRigidbody->velocity().x, 22.f, 1e-3f);
    // Straight ahead, no sideways velocity.
    c.carRotation.y = 0;
    // Left must be released first, or the next step would turn the heading away from 0 again and
    // bring back a sideways velocity.
    c.StopMovingLeft();
    s.Step();
    EXPECT_EQ(c.carRigidbody->velocity().x, 0);
}

TEST(CarSteering, FrozenTimeIgnoresSteeringAndStopsTheWheels) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    c.MovePlayerLeft();
    s.Step(3);
    const float heading = c.heading();
    // Saved so that the exact comparisons below can tell a stopped wheel from a slowly turning
    // one.
    const glm::quat wheel = c.wheels[2]->transform().localRotation();
    Time::timeScale = 0;
    s.Step(10);
    EXPECT_EQ(c.heading(), heading);
    EXPECT_EQ(c.wheels[2]->transform().localRotation(), wheel);
    // Called directly while frozen, steering still refuses.
    c.MovePlayerRight();
    c.FixedUpdate();
    EXPECT_EQ(c.heading(), heading);
    Time::timeScale = 1;
    s.Step();
    // With time running again a single step must turn the wheel, which shows that the freeze left
    // nothing switched off.
    EXPECT_NE(c.wheels[2]->transform().localRotation(), wheel);
}

// --- Pressure ----------------------------------------------------------------------------------------------------

struct PressureCase {
    float pressure;
    // For example 1.5 lies between 1 and 2 and gives startSpeed / 5, while 3 lies between 2 and 4
    // and gives a quarter of startSpeed. The edge 1 still belongs to the lowest band (6), but 2
    // and 4 themselves fall back to 3, as do 0, negative values and anything above 4.
    float divisorOrFactor;  // turnSpeed = startSpeed / d, or startSpeed * 0.25 when d is 0
};

class PressureBands : public ::testing::TestWithParam<PressureCase> {};

TEST_P(PressureBands, RetuneTurnSpeedButNotTheSteeringRate) {
    CarScene s;
    s.Step();
    CarControllerMobile& c = s.touch();
    const float rotate = c.rotateSpeed;
    // Left has to be steering, since pressure on a side that is not steering leaves turnSpeed
    // alone.
    c.MovePlayerLeft();
    c.MoveLeft3d(GetParam().pressure, 6.f);
    const float d = GetParam().divisorOrFactor;
    // A d of 0 is a marker for the factor, so it must be tested before dividing.
    EXPECT_FLOAT_EQ(c.turnSpeed, d == 0 ? c.startSpeed * 0.25f : c.startSpeed / d)
        << "pressure " << GetParam().pressure;
    EXPECT_EQ(c.leftPressure, GetParam().pressure);
    EXPECT_EQ(c.rotateSpeed, rotate);
}

// Maximum pressure 6: bands at 1, 2 and 4.
INSTANTIATE_TEST_SUITE_P(Bands, PressureBands,
                         ::testing::Values(PressureCase{0.f, 3}, PressureCase{-1.f, 3}, PressureCase{0.5f, 6},
                                           PressureCase{1.f, 6}, PressureCase{1.5f, 5}, PressureCase{2.f, 3},
                                           PressureCase{3.f, 0}, PressureCase{4.f, 3}, PressureCase{6.f, 3},
                                           PressureCase{7.f, 3}));

TEST(CarPressure, OnlyTheSteeringSideRetunes) {
    CarScene s;
    s.Step();
    CarControllerMobile& c = s.touch();
    const float before = c.turnSpeed;
    c.MovePlayerLeft();
    c.MoveRight3d(0.5f, 6.f);
    EXPECT_EQ(c.turnSpeed, before);
    // The pressure is still stored for the side that is not steering; it just has no effect on
    // turnSpeed.
    EXPECT_EQ(c.rightPressure, 0.5f);
    c.StopMovingLeft();
    EXPECT_EQ(c.leftPressure, 0);
}

// --- Wheels, smokes, flames, camera ------------------------------------------------------------------------------

TEST(CarPoses, FrontWheelsFollowTheBodyAndSmokesCounterTurn) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    c.MovePlayerLeft();
    s.Step(30);  // heading at 0.2
    ASSERT_FLOAT_EQ(c.heading(), 0.2f);
    // The frame's pose comes before the 500-degree spin; undo the spin to see the pose.
    const glm::quat unspin = glm::angleAxis(glm::radians(-500.f), glm::vec3(1, 0, 0));
    // The spin was multiplied on the right of the pose, about the wheel's own x axis, so its
    // inverse goes on the right as well.
    const glm::quat pose = c.frontWheels[0]->transform().rotation() * unspin;
    // At heading 0.2 q.y is about 0.196, and 0.196 * -0.9 - 0.01 = -0.186 lies beyond the clamp.
    // Normalising scales y and w alike, so their ratio can be compared with -0.11 / q.w directly.
    const glm::quat q = s.car().transform().rotation();
    // y' = clamp(q.y * -0.9 - 0.01, -0.11, 0.11) before normalising: the clamp holds it at -0.11.
    EXPECT_NEAR(pose.y / pose.w, -0.11f / q.w, 1e-3f);
    EXPECT_NEAR(pose.z, 0, 1e-4f);
    const glm::quat other = c.frontWheels[1]->transform().rotation() * unspin;
    // Two unit quaternions with a dot product of 1 are the same rotation, so both front wheels
    // share one pose.
    EXPECT_NEAR(glm::dot(pose, other), 1, 1e-4f);
    // Smokes carry the heading negated.
    const glm::quat smoke = c.smokes[0]->transform().localRotation();
    EXPECT_NEAR(smoke.y, -glm::normalize(c.carRotation).y, 1e-6f);
}

TEST(CarPoses, EmptyWheelListStillDrives) {
    CarScene s;
    s.Step();
    CarControllerMobile& c = s.touch();
    // Empties only wheels; frontWheels keeps its entries. Speed and heading must carry on, yet the
    // front wheels stay as they are, so their pose depends on wheels having entries.
    c.wheels.clear();
    const glm::quat front = c.frontWheels[0]->transform().localRotation();
    s.StartRun();
    c.MovePlayerLeft();
    s.Step(200);
    EXPECT_GT(c.carSpeed, 0.5f);
    EXPECT_FLOAT_EQ(c.heading(), 0.2f);
    EXPECT_EQ(c.frontWheels[0]->transform().localRotation(), front);
}

// The camera slides across after the car: a third of its way on a winding road, a damped share on a straight one
// in a portrait screen and much less in a landscape one; wherever the car goes, the whole car stays in the frame.
TEST(CarPoses, CameraKeepsTheCarInTheFrame) {
    struct Case {
        const char* map;
        int width, height;
        float carX;
    };
    const Case cases[] = {{"Touge", 1080, 1920, 2},      {"CarFixture", 1080, 1920, 2},
                          {"CarFixture", 1920, 1080, 2}, {"CarFixture", 1080, 2340, 11.9f},
                          {"Touge", 1080, 2340, -11.9f}, {"CarFixture", 1920, 1080, -11.9f}};
    float portraitSlide = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.carX));
        Screen::width = c.width;
        Screen::height = c.height;
        CarScene s(c.map);
        s.Step();
        const glm::vec3 cam0 = s.touch().cameraPosition;
        s.car().transform().SetPosition({c.carX, 0, 0});
        s.Step();
        const glm::vec3 cam = s.camera().position();
        const glm::vec4 v = RaceCamera::CarView(*Camera::main(), s.car().transform(), *s.touch().carCollider);
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.z, 1);
        EXPECT_GE(v.y, 0);
        EXPECT_LE(v.w, 1);
        EXPECT_EQ(cam.y, cam0.y);
        if (std::abs(c.carX) > 10) continue;
        // In easy reach the follow alone places the camera.
        EXPECT_EQ(cam.z, cam0.z);
        if (std::string(c.map) == "Touge")
            EXPECT_NEAR(cam.x, c.carX / 3, 1e-5f);
        else if (c.width > c.height)
            EXPECT_LT(cam.x - cam0.x, portraitSlide / 2);
        else
            EXPECT_TRUE(cam.x > cam0.x && cam.x < c.carX) << cam.x;
        if (c.width < c.height) portraitSlide = cam.x - cam0.x;
    }
    Screen::width = 1080;
    Screen::height = 1920;
}

TEST(CarEffects, SmokesFlipAndFlamesFollowTheRunEvents) {
    CarScene s;
    s.Step();
    CarControllerMobile& c = s.touch();
    ASSERT_EQ(c.smokes.size(), 2u);
    EXPECT_FALSE(c.smokes[0]->activeSelf());
    GameManager::OnActivateSmokes.Invoke();
    EXPECT_TRUE(c.smokes[0]->activeSelf());
    EXPECT_TRUE(c.smokes[1]->activeSelf());
    // The same event flips the smokes each time, so a second call hides them. The flames differ:
    // they have one event to show them and another to hide them.
    GameManager::OnActivateSmokes.Invoke();
    EXPECT_FALSE(c.smokes[0]->activeSelf());

    // Without this, an empty list would let both loops below pass without checking anything.
    ASSERT_FALSE(c.exhaustFlameFx.empty());
    GameManager::OnActivateExhaust.Invoke();
    for (GameObject* f : c.exhaustFlameFx) EXPECT_TRUE(f->activeSelf());
    GameManager::OnDeactivateExhaust.Invoke();
    for (GameObject* f : c.exhaustFlameFx) EXPECT_FALSE(f->activeSelf());
}

TEST(CarEffects, WindingMapsStartWithSmokesHiddenEvenWhenShown) {
    // No frame is stepped here, so the check sees the state that building the scene left behind.
    CarScene s("Touge");
    // The builder hides them; a shown smoke is flipped to hidden at creation.
    EXPECT_FALSE(s.touch().smokes[0]->activeSelf());
    EXPECT_TRUE(s.touch().traits.windingRoad);
}

TEST(CarEffects, SpeedReadoutRoundsHalvesToEven) {
    CarScene s;
    s.Step();
    CarControllerMobile& c = s.touch();
    auto& label = GameObject::Create("Speed");
    Text& text = label.AddComponent<Text>();
    c.speedText = &text;
    const struct {
        float speed;
        const char* shown;
    } cases[] = {{0.5f, "SPEED: 50"}, {0.625f, "SPEED: 62"}, {0.375f, "SPEED: 38"}, {1.1f, "SPEED: 110"}};
    // 0.625 and 0.375 are exact in binary, so times 100 they are true halves: 62.5 goes down to 62
    // and 37.5 up to 38. The run is not started, so the car does not accelerate away from the
    // speed set here.
    for (const auto& k : cases) {
        c.carSpeed = k.speed;
        s.Step();
        EXPECT_EQ(text.text(), k.shown) << k.speed;
    }
}

// --- Controllers and run events ----------------------------------------------------------------------------------

TEST(CarControllers, ExactlyOneEnabledAndSubscribed) {
    // The car carries both controllers in either mode; the option decides which one is enabled.
    for (bool keyboard : {false, true}) {
        CarScene s("CarFixture", {.keyboard = keyboard});
        s.Step();
        EXPECT_EQ(s.touch().enabled(), !keyboard);
        EXPECT_EQ(s.keys().enabled(), keyboard);
        CarController* active = CarController::EnabledOn(s.car());
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active == &s.keys(), keyboard);
        // The touch controller is the instance either way; the touch areas reach it, but it only drives when enabled.
        EXPECT_EQ(CarControllerMobile::instance, &s.touch());
        // One subscriber matters most for the smokes: they flip on each call, so two subscribers
        // would show and hide them within one event.
        EXPECT_EQ(GameManager::OnActivateSmokes.Count(), 1u);
        EXPECT_EQ(GameManager::OnActivateExhaust.Count(), 1u);
        EXPECT_EQ(GameManager::OnDeactivateExhaust.Count(), 1u);
        EXPECT_EQ(GameManager::OnCheckShield.Count(), 1u);

        // Disabling must drop the subscriptions too, or later events would still reach a
        // controller that is switched off.
        active->SetEnabled(false);
        EXPECT_EQ(GameManager::OnActivateSmokes.Count(), 0u);
        EXPECT_EQ(GameManager::OnActivateExhaust.Count(), 0u);
        EXPECT_EQ(GameManager::OnDeactivateExhaust.Count(), 0u);
        EXPECT_EQ(GameManager::OnCheckShield.Count(), 0u);
        EXPECT_EQ(CarController::EnabledOn(s.car()), nullptr);
    }
}

TEST(CarControllers, SummaryCarriesTheTraceFields) {
    CarScene s;
    s.Step();
    nlohmann::json out;
    s.touch().WriteSummary(out);
    for (const char* key : {"carSpeed", "gear", "heading", "carX", "acceleration"})
        EXPECT_TRUE(out.contains(key)) << key;
    // The run has not started, so the summary shows the starting speed.
    EXPECT_FLOAT_EQ(out["carSpeed"].get<float>(), 0.5f);
}

}  // namespace
}  // namespace vx::test
