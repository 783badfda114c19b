// Keys with their edges, the smoothed horizontal axis and its override, gamepad stick and touches.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Time.h"

using namespace vx;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        Engine::Shutdown();
    }
    // One frame as the window drives it: edges cleared, then the frame's events, then the frame.
    static void Frame() {
        Engine::Frame();
        Input::BeginFrame();
    }
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::SetKey(KeyCode::Escape, true);
    Input::SetKey(KeyCode::Escape, true);  // key repeat from the platform
    Engine::Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    Input::BeginFrame();
    Engine::Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "down only in the frame it happened";
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

    Input::SetKey(KeyCode::Escape, false);
    Engine::Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // Pressed and released between two frames: the frame still sees the press.
    Input::BeginFrame();
    Input::SetKey(KeyCode::Space, true);
    Input::SetKey(KeyCode::Space, false);
    Engine::Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));

    // A driver that never calls BeginFrame (a test stepping frames) still sees an edge for one frame only.
    Input::SetKey(KeyCode::Return, true);
    Engine::Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    Engine::Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, HorizontalAxisMovesLikeAJoystick) {
    Frame();
    Input::SetKey(KeyCode::RightArrow, true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    float last = Input::GetAxis("Horizontal");
    Frame();
    const float one = Input::GetAxis("Horizontal");
    EXPECT_NEAR(one - last, 3 * 0.02f, 1e-4) << "rises at 3 per second";
    for (int i = 0; i < 30; ++i) {
        Frame();
        Input::GetAxis("Horizontal");
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);

    // Turning round: the value jumps to 0 and then heads the other way.
    Input::SetKey(KeyCode::RightArrow, false);
    Input::SetKey(KeyCode::A, true);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-4);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);

    // Both directions at once cancel.
    Input::SetKey(KeyCode::D, true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    Input::SetKey(KeyCode::A, false);
    Input::SetKey(KeyCode::D, false);
    for (int i = 0; i < 10; ++i) {
        Frame();
        Input::GetAxis("Horizontal");
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0) << "falls back to rest";
    EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0);
}

TEST_F(InputTest, ScriptedOverrideAndGamepadStick) {
    Input::SetKey(KeyCode::LeftArrow, true);
    Input::SetAxisOverride(0.4f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    Input::SetAxisOverride(std::nullopt);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    Input::SetKey(KeyCode::LeftArrow, false);

    Input::SetGamepadAxis(0.1f);  // inside the dead zone
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    Input::SetGamepadAxis(-0.7f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.7f);
    Input::ReleaseAll();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
    Touch t;
    t.fingerId = 1;
    t.position = {100, 200};
    t.pressure = 0.5f;
    Input::SetTouch(t);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).pressure, 0.5f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    t.phase = TouchPhase::Moved;
    t.position = {120, 200};
    Input::SetTouch(t);
    EXPECT_EQ(Input::GetTouch(0).position.x, 120);
    Input::RemoveTouch(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "an ended touch is seen for one frame";
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives an empty touch";
}

}  // namespace
