// Bodies: gravity, kinematic velocity, continuous collision, hinges, and bodies carried by a moving parent.
#include <cmath>

#include "physics_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

// Runs a real physics world in fixed steps and compares positions, velocities and probe counts
// with values worked out by hand. A step is 0.02 s, so 50 steps make one second. Each test builds
// its own objects, sets their bodies up and then calls Step, which moves the bodies and delivers
// the contact calls. Physics and Engine are global state, so the tests that shut them down start
// them again before they end.
class Bodies : public PhysicsTest {};

TEST_F(Bodies, SphereFallsOntoAStaticBoxAndComesToRest) {
    // A box 1 high centred at -0.5 has its top at y = 0, so a ball of radius 0.5 rests with its
    // centre at 0.5.
    GameObject& floor = Object("Floor", {0, -0.5f, 0});
    AddBox(floor, {10, 1, 10}, false);
    auto& floorProbe = floor.AddComponent<ContactProbe>();
    GameObject& ball = Object("Ball", {0, 3, 0});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    auto& rb = ball.AddComponent<Rigidbody>();
    auto& ballProbe = ball.AddComponent<ContactProbe>();

    Step(10);
    // Free fall: after 0.2 s about g t^2 / 2 = 0.2 below the start, and falling.
    EXPECT_NEAR(ball.transform().position().y, 3 - 0.5f * 9.81f * 0.2f * 0.2f, 0.05f);
    EXPECT_LT(rb.velocity().y, -1.5f);

    // Three more seconds, while the drop of 2.5 takes about 0.7 s. The ball lies on the floor for
    // the rest, and the counts of 1 show that a lasting contact is reported only when it starts.
    Step(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    EXPECT_EQ(ballProbe.collisions, 1);
    EXPECT_EQ(floorProbe.collisions, 1);
    EXPECT_EQ(floorProbe.lastCollision.rigidbody, &rb);
    EXPECT_GT(ballProbe.lastCollision.normal.y, 0.9f);            // from the floor up into the ball
    EXPECT_LT(floorProbe.lastCollision.relativeVelocity.y, 0.f);  // the ball came down onto it
}

TEST_F(Bodies, GravityOffAndFrozenAxesHoldTheBody) {
    struct Case {
        bool gravity;
        bool freezeY;
    };
    // Each way of holding the body is tried alone: no gravity with y free, then gravity with y
    // frozen. One second at 1 unit per second must still bring x to 1, so freezing y may not hold
    // the other axes.
    for (Case c : {Case{false, false}, Case{true, true}}) {
        GameObject& go = Object("Body", {0, 5, 0});
        go.AddComponent<BoxCollider>();
        auto& rb = go.AddComponent<Rigidbody>();
        rb.useGravity = c.gravity;
        rb.freezePosition[1] = c.freezeY;
        rb.SetVelocity({1, 0, 0});
        Step(50);
        EXPECT_NEAR(go.transform().position().y, 5.f, 1e-3f) << c.gravity;
        EXPECT_NEAR(go.transform().position().x, 1.f, 0.02f) << c.gravity;
        Destroy(go);
        // Gives the removal a step to take effect before the next body is made in the same place.
        Step();
    }
}

TEST_F(Bodies, KinematicBodyMovesByItsVelocityAndItsTriggerFollows) {
    GameObject& car = Car();
    auto& rb = *car.GetComponent<Rigidbody>();
    GameObject& cone = Object("Cone", {3, 0, 0});
    AddBox(cone, {0.5f, 0.5f, 0.5f}, true);
    auto& probe = car.AddComponent<ContactProbe>();

    // Ten steps at 2.5 give 2.5 * 0.2 = 0.5, and forty give 2. The cone's near face is at x =
    // 2.75, out of reach at first and overlapped by the end, so the trigger volume must have
    // travelled with the body.
    rb.SetVelocity({2.5f, 0, 0});
    Step(10);
    EXPECT_NEAR(car.transform().position().x, 0.5f, 1e-4f);
    EXPECT_EQ(rb.velocity(), glm::vec3(2.5f, 0, 0));
    EXPECT_EQ(probe.triggers, 0);
    Step(30);
    EXPECT_NEAR(car.transform().position().x, 2.f, 1e-4f);
    EXPECT_EQ(probe.triggers, 1);
    // Gravity does not act on it.
    EXPECT_EQ(car.transform().position().y, 0.f);
    // A kinematic body keeps the velocity it was given until another is set; zero has to stop it
    // without drift.
    rb.SetVelocity({0, 0, 0});
    Step(5);
    EXPECT_NEAR(car.transform().position().x, 2.f, 1e-4f);
}

// A ball kicked at 70 units a second against a thin wall: with continuous collision it stops at the wall; without
// it, the same kick passes through (which shows the set-up can tunnel at all).
TEST_F(Bodies, ContinuousCollisionStopsAFastBallAtAThinWall) {
    for (bool ccd : {true, false}) {
        // Without gravity the ball flies straight along z, so only the wall can change its path.
        Physics::gravity = {0, 0, 0};
        GameObject& wall = Object("Wall", {0, 0, -10});
        AddBox(wall, {6, 6, 0.1f}, false);
        // Steps of 1.4 from z = 0.5 never land the ball on the wall (-9.3, then -10.7).
        GameObject& ball = Object("Ball", {0, 0, 0.5f});
        // Ball and wall overlap only within 0.25 + 0.05 = 0.3 of z = -10. The stops on either side
        // are 0.7 away, so a check at the end of each step alone finds no contact.
        ball.AddComponent<SphereCollider>().radius = 0.25f;
        auto& rb = ball.AddComponent<Rigidbody>();
        rb.continuousCollision = ccd;
        Step();
        rb.SetVelocity({0, 0, -70});
        Step(20);
        if (ccd)
            EXPECT_GT(ball.transform().position().z, -10.f) << "the ball passed the wall";
        else
            EXPECT_LT(ball.transform().position().z, -10.f) << "the ball did not tunnel without CCD";
        Destroy(wall);
        Destroy(ball);
        Step();
    }
}

TEST_F(Bodies, HingeToTheWorldKeepsTheBodyAtItsDistance) {
    // A weight hangs 2 units from a hinge about z at the world origin, starting level: it swings down and back.
    GameObject& weight = Object("Weight", {2, 0, 0});
    weight.AddComponent<SphereCollider>().radius = 0.2f;
    weight.AddComponent<Rigidbody>();
    auto& hinge = weight.AddComponent<HingeJoint>();
    // The anchor is in the body's own space: -2 from a weight at x = 2 puts the hinge at the world
    // origin. With connectedBody left unset, the hinge holds to the world.
    hinge.anchor = {-2, 0, 0};
    hinge.axis = {0, 0, 1};
    float lowest = 0, maxError = 0;
    // The length is checked after every step, since a joint that stretches in mid-swing could look
    // right again at the end. Three seconds are enough to pass the bottom at y = -2.
    for (int i = 0; i < 150; ++i) {
        Step();
        const glm::vec3 p = weight.transform().position();
        lowest = std::min(lowest, p.y);
        maxError = std::max(maxError, std::abs(glm::length(p) - 2.f));
        EXPECT_NEAR(p.z, 0.f, 1e-3f);
    }
    EXPECT_LT(lowest, -1.9f);
    EXPECT_LT(maxError, 0.05f);
}

TEST_F(Bodies, HingeLimitsStopTheSwing) {
    GameObject& weight = Object("Weight", {2, 0, 0});
    weight.AddComponent<SphereCollider>().radius = 0.2f;
    weight.AddComponent<Rigidbody>();
    auto& hinge = weight.AddComponent<HingeJoint>();
    hinge.anchor = {-2, 0, 0};
    hinge.axis = {0, 0, 1};
    // Angles are in degrees from the pose the hinge starts in, so the level weight is at 0.
    hinge.useLimits = true;
    hinge.minAngle = -30;
    hinge.maxAngle = 30;
    float lowest = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        lowest = std::min(lowest, weight.transform().position().y);
    }
    // 30 degrees below level is 2 sin 30 = 1 below the hinge.
    EXPECT_GT(lowest, -1.1f);
    // The weight must also get near the limit, otherwise a hinge stuck at level would pass.
    EXPECT_LT(lowest, -0.8f);
}

TEST_F(Bodies, RopeSegmentConnectedToItsParentBodyLater) {
    // The rope hook-up connects the hinge to the parent's body once the scene has started.
    GameObject& hook = Object("Hook", {0, 5, 0});
    auto& hookBody = hook.AddComponent<Rigidbody>();
    hookBody.isKinematic = true;
    hook.AddComponent<SphereCollider>().radius = 0.1f;
    // The position is in world space even under a parent: the segment's centre is 1 below the
    // hook, and the anchor 1 above that centre lands on the hook.
    GameObject& segment = Object("Segment", {0, 4, 0}, &hook.transform());
    auto& capsule = segment.AddComponent<CapsuleCollider>();
    capsule.radius = 0.1f;
    capsule.height = 1.6f;
    segment.AddComponent<Rigidbody>();
    auto& hinge = segment.AddComponent<HingeJoint>();
    hinge.anchor = {0, 1, 0};
    hinge.axis = {1, 0, 0};
    // This step runs with the hinge still tied to the world, so the connection below changes a
    // joint already in use.
    Step();
    hinge.connectedBody = segment.transform().parent()->gameObject().GetComponent<Rigidbody>();
    // The hinge turns about x, so a push along z is one it leaves free.
    segment.GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    float maxError = 0, farthest = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        const glm::vec3 d = segment.transform().position() - hook.transform().position();
        maxError = std::max(maxError, std::abs(glm::length(d) - 1.f));
        farthest = std::max(farthest, std::abs(d.z));
    }
    EXPECT_LT(maxError, 0.05f);
    EXPECT_GT(farthest, 0.3f);  // it did swing rather than fall or stay put
}

TEST_F(Bodies, BallOnAMovingTrackRidesWithItUntilKicked) {
    GameObject& track = Object("Track", {0, 0, 0});
    GameObject& road = Object("Road", {0, -0.5f, 0}, &track.transform());
    AddBox(road, {10, 1, 40}, false);
    GameObject& holder = Object("Holder", {0, 0.5f, 0}, &track.transform());
    GameObject& ball = Object("Ball", {0, 0.5f, 0}, &holder.transform());
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    auto& rb = ball.AddComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) {
        // Only the track's transform is moved. Fifty moves of 0.2 make 10, and the dynamic ball
        // two levels down has to be carried along without sinking into the road or being left
        // behind.
        track.transform().Translate({0, 0, 0.2f}, Space::World);
        Step();
    }
    EXPECT_NEAR(ball.transform().position().z, 10.f, 0.05f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    // The track now stands still. Five steps at 70 cover up to 7 units, so a ball still held by
    // its parent would miss the bound of 5.
    rb.SetVelocity({0, 0, -70});
    const float before = ball.transform().position().z;
    Step(5);
    EXPECT_LT(ball.transform().position().z, before - 5.f);
}

TEST_F(Bodies, ColliderAddedBeforeItsBodyBelongsToTheBody) {
    // Outside a build, the collider registers before the body exists; it must still move with the body.
    GameObject& ball = Object("Ball", {0, 5, 0});
    auto& sphere = ball.AddComponent<SphereCollider>();
    auto& rb = ball.AddComponent<Rigidbody>();
    EXPECT_EQ(sphere.attachedRigidbody(), &rb);
    Step(10);
    EXPECT_LT(ball.transform().position().y, 4.9f);
    RaycastHit hit;
    // The ray runs level with the fallen ball and meets a sphere of radius 0.5 at 5 - 0.5 = 4.5. A
    // collider left behind at y = 5 would be struck off centre, at roughly 4.54, outside the
    // tolerance.
    ASSERT_TRUE(Physics::Raycast({5, ball.transform().position().y, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
}

TEST_F(Bodies, DeactivatedBodyLeavesAndComesBack) {
    GameObject& ball = Object("Ball", {0, 5, 0});
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    Step();
    // Taken while the ball is active, to show at the end that coming back neither loses a body nor
    // adds a second one.
    const std::size_t count = Physics::BodyCount();
    ball.SetActive(false);
    const float y = ball.transform().position().y;
    Step(10);
    // Compared exactly: an inactive body must not move at all.
    EXPECT_EQ(ball.transform().position().y, y);
    EXPECT_FALSE(Physics::Raycast({5, y, 0}, {-1, 0, 0}));
    ball.SetActive(true);
    Step(10);
    EXPECT_LT(ball.transform().position().y, y - 0.1f);
    EXPECT_EQ(Physics::BodyCount(), count);
}

TEST_F(Bodies, SceneTeardownInEitherOrderLeavesNothingBehind) {
    for (bool physicsFirst : {false, true}) {
        GameObject& floor = Object("Floor", {0, -0.5f, 0});
        AddBox(floor, {10, 1, 10}, false);
        GameObject& ball = Object("Ball", {0, 1, 0});
        ball.AddComponent<SphereCollider>();
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<HingeJoint>();
        Step(5);
        // The floor's collider and the ball count as one each; the hinge adds none.
        EXPECT_EQ(Physics::BodyCount(), 2u);
        // With physics first, the objects outlive their world and are destroyed after it. With the
        // engine first, destroying the objects has to empty a world that is still running.
        if (physicsFirst) {
            Physics::Shutdown();
            Engine::Shutdown();
        } else {
            Engine::Shutdown();
            EXPECT_EQ(Physics::BodyCount(), 0u);
            Physics::Shutdown();
        }
        // Both are started again so that the next pass, and the fixture's own teardown, find them
        // running.
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Physics::Init();
        EXPECT_EQ(Physics::BodyCount(), 0u);
    }
}

TEST_F(Bodies, ObjectsMadeBeforeThePhysicsWorldJoinItWhenItStarts) {
    Physics::Shutdown();
    GameObject& floor = Object("Floor", {0, 0, 0});
    AddBox(floor, {4, 1, 4}, false);
    Physics::Init();
    // No Step comes between Init and the ray, so Init itself has to take in the colliders that
    // already exist.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

}  // namespace
