/*
 * Steers the keyboard car with a faked axis value, one frame at a time, and compares its position
 * and heading with values worked out by hand. The scene is stepped once before the run starts, and
 * the axis is then held while further steps are made. Other tests cover the touch controller's
 * lack of effect, the speed label and a crash.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "support/car_fixture.h"

namespace vx::test {
namespace {

class KeyboardCar : public ::testing::Test {
protected:
    // The override is static and outlives the scene; left in place, the last direction would steer
    // the next test's car.
    void TearDown() override { Input::SetAxisOverride(std::nullopt); }
};

TEST_F(KeyboardCar, HeldKeyShiftsTheCarAndTurnsIt) {
    CarScene s("CarFixture", {.keyboard = true});
    s.Step();
    s.StartRun();
    CarControllerKeyboard& c = s.keys();
    Input::SetAxisOverride(-1.f);  // left
    s.Step();
    // First step: no heading yet, so only the direct shift of turnSpeed.
    EXPECT_FLOAT_EQ(c.carX(), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(c.heading(), 1.0f / 60.0f);
    EXPECT_EQ(c.wAngleCorrection, 0.01f);
    const float speed = c.carSpeed;
    s.Step();
    // Second step: the drift of the heading (at the speed of that step) plus the shift.
    EXPECT_NEAR(c.carX(), 2.0f / 6.0f + (1.0f / 60.0f) * speed, 1e-6f);

    s.Step(30);
    // After 32 steps to the left, 1/60 each would give 0.53, but the heading stops at 0.2, reached
    // at step 12.
    EXPECT_FLOAT_EQ(c.heading(), 0.2f);
    Input::SetAxisOverride(1.f);  // right
    s.Step();
    // The opposite key works from the limit at once, with no excess to undo first.
    EXPECT_FLOAT_EQ(c.heading(), 0.2f - 1.0f / 60.0f);
    EXPECT_EQ(c.wAngleCorrection, -0.01f);
}

TEST_F(KeyboardCar, ReleasedKeyKeepsTheHeadingAndTheDrift) {
    CarScene s("CarFixture", {.keyboard = true});
    s.Step();
    s.StartRun();
    CarControllerKeyboard& c = s.keys();
    Input::SetAxisOverride(-1.f);
    s.Step(6);
    Input::SetAxisOverride(0.f);
    const float heading = c.heading();
    const float x = c.carX();
    // The speed is read before the step, because the gears may change it during the step.
    const float speed = c.carSpeed;
    s.Step();
    EXPECT_EQ(c.heading(), heading);
    EXPECT_EQ(c.wAngleCorrection, 0);
    // Without a key the direct shift is gone, and only heading times speed still moves the car.
    EXPECT_NEAR(c.carX() - x, heading * speed, 1e-6f);
}

TEST_F(KeyboardCar, TouchInputDoesNothing) {
    CarScene s("CarFixture", {.keyboard = true});
    s.Step();
    s.StartRun();
    ASSERT_NE(CarControllerMobile::instance, nullptr);
    // The touch controller exists in this scene too, so the call does reach it.
    CarControllerMobile::instance->MovePlayerLeft();
    s.Step(20);
    EXPECT_EQ(s.keys().heading(), 0);
    EXPECT_EQ(s.keys().carX(), 0);
    // The keyboard car still runs its gears.
    EXPECT_GT(s.keys().carSpeed, 0.5f);
}

TEST_F(KeyboardCar, BothControllersOffLeaveCarAndRoadStill) {
    CarScene s;
    s.Step();
    s.touch().SetEnabled(false);
    s.StartRun();
    Input::SetAxisOverride(-1.f);
    const float z = s.road().transform().position().z;
    s.Step(20);
    // The road is moved by an active controller, so with none its position must stay exactly
    // equal.
    EXPECT_EQ(s.road().transform().position().z, z);
    EXPECT_EQ(s.touch().carX(), 0);
    EXPECT_EQ(s.touch().heading(), 0);
}

TEST_F(KeyboardCar, SpeedReadoutInThousandths) {
    CarScene s("CarFixture", {.keyboard = true});
    s.Step();
    auto& label = GameObject::Create("Speed");
    Text& text = label.AddComponent<Text>();
    s.keys().speedText = &text;
    // 0.5625 is 9/16 and exact in binary, so this is a true tie.
    s.keys().carSpeed = 0.5625f;  // 562.5: the half goes to the even neighbour
    s.Step();
    EXPECT_EQ(text.text(), "SPEED: 562");
}

TEST_F(KeyboardCar, CrashStopsTheKeyboardCar) {
    CarScene s("CarFixture", {.keyboard = true});
    s.Step();
    s.StartRun();
    GameObject& fence = GameObject::Create("Fence", &s.road().transform());
    fence.tag = "Obstacle";
    auto& box = fence.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // The trigger is called directly, so no physics step is needed to bring the car to the fence.
    s.keys().OnTriggerEnter(box);
    EXPECT_FALSE(s.car().activeSelf());
    EXPECT_FALSE(s.keys().enabled());
    EXPECT_EQ(s.gm().crashState, 1);
}

}  // namespace
}  // namespace vx::test
