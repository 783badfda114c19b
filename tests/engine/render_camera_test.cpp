// Camera maths: the game's numbers assume screen pixels from the bottom left, z the distance in front, and a
// camera behind the car looking down -z that shows +x on the left. All of it must hold without a GL context.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"

using namespace vx;

namespace {

class CameraMath : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Screen::width = 1080;
        Screen::height = 1920;
    }
    void TearDown() override {
        Engine::Shutdown();
        Screen::width = 1080;
        Screen::height = 1920;
    }
    // The race camera: behind and above the car, looking towards -z.
    static Camera& RaceCamera() {
        GameObject& go = GameObject::Create("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition({0, 3, 10});
        go.transform().SetEulerAngles({0, 180, 0});
        return go.AddComponent<Camera>();
    }
};

TEST_F(CameraMath, PointOnTheAxisMapsToTheScreenCentreAtItsDistance) {
    Camera& cam = RaceCamera();
    const glm::vec3 p = cam.WorldToScreenPoint({0, 3, -20});
    EXPECT_NEAR(p.x, 540, 1e-2);
    EXPECT_NEAR(p.y, 960, 1e-2);
    EXPECT_NEAR(p.z, 30, 1e-4);
}

TEST_F(CameraMath, SidesAndHeightAsThePlayerSeesThem) {
    Camera& cam = RaceCamera();
    struct Case {
        glm::vec3 world;
        bool left, above;
    } cases[] = {
        {{2, 3, 0}, true, false},    // +x is the player's left
        {{-2, 3, 0}, false, false},  // -x the right
        {{0, 5, 0}, false, true},
        {{3, 4, -5}, true, true},
    };
    for (const auto& c : cases) {
        const glm::vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_EQ(s.x < 540 - 1, c.left) << c.world.x << "," << c.world.y << "," << c.world.z << " -> " << s.x;
        if (c.world.y != 3) {
            EXPECT_EQ(s.y > 960, c.above) << s.y;
        }
        EXPECT_GT(s.z, 0);
    }
}

TEST_F(CameraMath, PointsBehindTheCameraHaveNegativeDepth) {
    Camera& cam = RaceCamera();
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 3, 15}).z, -5, 1e-4);
    EXPECT_LT(cam.WorldToScreenPoint({4, 0, 11}).z, 0);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 3, 10}).z, 0, 1e-4);
}

TEST_F(CameraMath, FieldOfViewIsVerticalAndEdgesLandOnTheBorder) {
    Camera& cam = RaceCamera();
    cam.fieldOfView = 90;  // tan(45) = 1: at distance d the top edge is d above the axis
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 3 + 10, 0}).y, 1920, 0.05);
    const float halfWidth = 10.f * 1080 / 1920;
    EXPECT_NEAR(cam.WorldToScreenPoint({halfWidth, 3, 0}).x, 0, 0.05);  // left border
    EXPECT_NEAR(cam.WorldToViewportPoint({-halfWidth, 3, 0}).x, 1, 1e-4);
}

TEST_F(CameraMath, ScreenToWorldInvertsWorldToScreen) {
    Camera& cam = RaceCamera();
    cam.transform().SetEulerAngles({20, 170, 5});
    for (const glm::vec3 w : {glm::vec3(1, 0, -4), glm::vec3(-3, 2, -30), glm::vec3(0.5f, -1, 2)}) {
        const glm::vec3 s = cam.WorldToScreenPoint(w);
        ASSERT_GT(s.z, 0);
        const glm::vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, w), 0, 1e-3) << s.x << "," << s.y << "," << s.z;
    }
}

TEST_F(CameraMath, RenderTextureCameraUsesItsTargetSize) {
    Camera& cam = RaceCamera();
    cam.targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam.pixelSize(), glm::vec2(256, 128));
    EXPECT_FLOAT_EQ(cam.aspect(), 2);
    const glm::vec3 p = cam.WorldToScreenPoint({0, 3, 0});
    EXPECT_NEAR(p.x, 128, 1e-3);
    EXPECT_NEAR(p.y, 64, 1e-3);
}

TEST_F(CameraMath, MainIsTheTaggedEnabledActiveCamera) {
    GameObject& other = GameObject::Create("Other");
    Camera& first = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first);
    Camera& tagged = RaceCamera();
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    first.enabled = false;
    EXPECT_EQ(Camera::main(), nullptr);
    tagged.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &tagged);
    Destroy(tagged.gameObject());
    Engine::Frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
