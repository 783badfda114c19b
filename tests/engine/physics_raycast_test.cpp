// Ray casts: nearest hit, triggers on request, layers, rays that start inside a collider, hidden colliders.
#include "physics_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

class Raycasts : public PhysicsTest {
protected:
    // Along -z from the origin: a trigger wall at z = -3 (front face at -2.9) and a solid wall at z = -6 (front
    // face at -5.75), both on a track container that has moved.
    void SetUp() override {
        PhysicsTest::SetUp();
        track = &Object("Track", {0, 0, -20});
        trigger = &Object("TriggerWall", {0, 0, -3 - 20}, &track->transform());
        AddBox(*trigger, {4, 4, 0.2f}, true);
        solid = &Object("SolidWall", {0, 0, -6 - 20}, &track->transform());
        AddBox(*solid, {4, 4, 0.5f}, false);
        track->transform().SetPosition({0, 0, 0});
    }
    GameObject* track = nullptr;
    GameObject* trigger = nullptr;
    GameObject* solid = nullptr;
};

TEST_F(Raycasts, NearestHitWithOrWithoutTriggers) {
    struct Case {
        QueryTriggerInteraction mode;
        bool global;
        const char* expected;
        float distance;
    };
    const Case cases[] = {
        {QueryTriggerInteraction::Collide, false, "TriggerWall", 2.9f},
        {QueryTriggerInteraction::Ignore, true, "SolidWall", 5.75f},
        {QueryTriggerInteraction::UseGlobal, true, "TriggerWall", 2.9f},
        {QueryTriggerInteraction::UseGlobal, false, "SolidWall", 5.75f},
    };
    for (const Case& c : cases) {
        Physics::queriesHitTriggers = c.global;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit, std::numeric_limits<float>::infinity(), ~0, c.mode));
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, -c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, 1.f, 1e-3f);
    }
}

TEST_F(Raycasts, DistanceLayersAndDirection) {
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 2.5f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 3.f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // The direction need not be unit length; a zero direction hits nothing.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -10}, hit));
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    // Layer masks leave out the trigger wall.
    trigger->layer = 3;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit, 100.f, ~(1 << 3)));
    EXPECT_EQ(hit.gameObject(), solid);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit, 100.f, 1 << 5));
}

TEST_F(Raycasts, FollowTheMovingTrackBeforeAnyStep) {
    track->transform().SetPosition({0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 1.9f, 1e-3f);
    // A size changed after the collider joined is seen too.
    trigger->GetComponent<BoxCollider>()->size.z = 1.0f;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(Raycasts, RayFromInsideTheCarIgnoresTheCar) {
    // The wall check casts from inside the car's own volume: it must see the wall ahead, not the car.
    GameObject& car = Car({0, 0, 1.5f}, {2, 1, 4});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), trigger);
    // From outside, the car is hit like anything else.
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), &car);
    EXPECT_NEAR(hit.distance, 10 - 3.5f, 1e-3f);
}

TEST_F(Raycasts, HiddenOrDisabledCollidersAreNotHit) {
    RaycastHit hit;
    trigger->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), solid);
    solid->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
    trigger->SetActive(true);
    solid->GetComponent<Collider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject(), trigger);
    // Hiding the whole track hides both.
    track->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
}

TEST_F(Raycasts, ShapesAndScale) {
    // A sphere, a capsule lying along x and a scaled box, each hit where its surface is.
    GameObject& ball = Object("Ball", {10, 0, 0});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.transform().SetLocalScale({2, 2, 2});
    GameObject& pipe = Object("Pipe", {20, 0, 0});
    auto& cap = pipe.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 4;
    cap.direction = 0;
    GameObject& crate = Object("Crate", {30, 0, 0});
    AddBox(crate, {1, 1, 1}, false).center = {0, 0.5f, 0};
    crate.transform().SetLocalScale({1, 3, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({25, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 10 - 3.f, 1e-3f);  // the centre is scaled too: the box spans y 0 .. 3
    EXPECT_NEAR(crate.GetComponent<Collider>()->boundsExtents().y, 1.5f, 1e-4f);
    EXPECT_NEAR(crate.GetComponent<Collider>()->boundsCenter().y, 1.5f, 1e-4f);
}

}  // namespace
