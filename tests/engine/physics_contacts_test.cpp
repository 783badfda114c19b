// Trigger and collision enter calls: once per first touch, to both sides, from pieces carried by a moving track.
#include "physics_fixture.h"

using namespace vx;
using namespace vx::test;

namespace {

class Contacts : public PhysicsTest {};

TEST_F(Contacts, TriggerEntersOncePerTouchAndAgainAfterLeaving) {
    GameObject& car = Car();
    auto& carProbe = car.AddComponent<ContactProbe>();
    GameObject& track = Object("Track", {0, 0, 0});
    GameObject& coin = Object("Coin", {0, 0, -10}, &track.transform());
    AddBox(coin, {1, 1, 1}, true);
    auto& coinProbe = coin.AddComponent<ContactProbe>();

    // The track carries the coin towards the car and through it: overlapping for many steps gives one call.
    int overlapping = 0;
    for (int i = 0; i < 60; ++i) {
        track.transform().Translate({0, 0, 0.25f}, Space::World);
        Step();
        const float z = coin.transform().position().z;
        if (std::abs(z) < 2.5f) ++overlapping;
    }
    EXPECT_GT(overlapping, 10);
    EXPECT_EQ(carProbe.triggers, 1);
    EXPECT_EQ(coinProbe.triggers, 1);
    EXPECT_EQ(carProbe.others, std::vector<std::string>{"Coin"});
    EXPECT_EQ(coinProbe.others, std::vector<std::string>{"Car"});
    EXPECT_EQ(carProbe.collisions, 0);

    // Gone past the car: bring the track back so the coin passes again.
    EXPECT_GT(coin.transform().position().z, 3.f);
    track.transform().SetPosition({0, 0, 0});
    for (int i = 0; i < 60; ++i) {
        track.transform().Translate({0, 0, 0.25f}, Space::World);
        Step();
    }
    EXPECT_EQ(carProbe.triggers, 2);
    EXPECT_EQ(coinProbe.triggers, 2);
}

TEST_F(Contacts, TriggersOnAMovingContainerEachHitTheStandingCarOnce) {
    GameObject& car = Car();
    auto& probe = car.AddComponent<ContactProbe>();
    GameObject& track = Object("Track", {0, 0, 0});
    // Lanes at x = -4, 0 and 4; only the middle lane crosses the car. Pieces close together touch each other
    // too, which must not count.
    int expected = 0;
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>((i % 3) - 1) * 4.f;
        GameObject& piece = Object("Piece" + std::to_string(i), {x, 0, -5.f - i * 1.5f}, &track.transform());
        AddBox(piece, {1.5f, 1, 1.6f}, true);
        piece.AddComponent<ContactProbe>();
        if (x == 0) ++expected;
    }
    for (int i = 0; i < 200; ++i) {
        track.transform().Translate({0, 0, 0.3f}, Space::World);
        Step();
    }
    EXPECT_EQ(probe.triggers, expected);
    for (std::size_t i = 0; i < track.transform().childCount(); ++i) {
        auto* p = track.transform().GetChild(i).gameObject().GetComponent<ContactProbe>();
        const bool middle = std::abs(track.transform().GetChild(i).localPosition().x) < 0.1f;
        EXPECT_EQ(p->triggers, middle ? 1 : 0) << "piece " << i;
    }
}

TEST_F(Contacts, SolidPieceOfTheTrackGivesCollisionEnterToBothSides) {
    GameObject& car = Object("Car", {0, 0, 0});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    AddBox(car, {2, 1, 4}, false);
    auto& carProbe = car.AddComponent<ContactProbe>();
    GameObject& track = Object("Track", {0, 0, 0});
    GameObject& wall = Object("Wall", {0, 0, -8}, &track.transform());
    AddBox(wall, {4, 2, 0.5f}, false);
    auto& wallProbe = wall.AddComponent<ContactProbe>();
    for (int i = 0; i < 40; ++i) {
        track.transform().Translate({0, 0, 0.2f}, Space::World);
        Step();
    }
    EXPECT_EQ(carProbe.collisions, 1);
    EXPECT_EQ(wallProbe.collisions, 1);
    EXPECT_EQ(carProbe.triggers + wallProbe.triggers, 0);
    EXPECT_EQ(carProbe.lastCollision.gameObject, &wall);
    EXPECT_EQ(wallProbe.lastCollision.gameObject, &car);
    EXPECT_EQ(wallProbe.lastCollision.rigidbody, &rb);
    EXPECT_EQ(carProbe.lastCollision.rigidbody, nullptr);
    // The wall came from -z: the car's normal points from the wall towards the car.
    EXPECT_GT(carProbe.lastCollision.normal.z, 0.9f);
    EXPECT_LT(wallProbe.lastCollision.normal.z, -0.9f);
}

TEST_F(Contacts, CallsReachTheBodyObjectWhenTheColliderIsOnAChild) {
    GameObject& car = Object("Car", {0, 0, 0});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    auto& bodyProbe = car.AddComponent<ContactProbe>();
    GameObject& volume = Object("Volume", {0, 0, 0}, &car.transform());
    AddBox(volume, {2, 1, 4}, true);
    auto& volumeProbe = volume.AddComponent<ContactProbe>();
    GameObject& cone = Object("Cone", {0, 0, -6});
    AddBox(cone, {1, 1, 1}, true);
    EXPECT_EQ(volume.GetComponent<Collider>()->attachedRigidbody(), &rb);

    for (int i = 0; i < 20; ++i) {
        cone.transform().Translate({0, 0, 0.25f}, Space::World);
        Step();
    }
    EXPECT_EQ(bodyProbe.triggers, 1);
    EXPECT_EQ(volumeProbe.triggers, 1);
}

TEST_F(Contacts, CollidersOfOneBodyNeverTouchEachOtherButEachTouchesOthers) {
    // A car with a solid box and a larger trigger volume: the two overlap all the time, which is no contact. A
    // cone meeting both gives one call per pair of colliders, and a handler that hides the cone hears only one.
    GameObject& car = Car();
    AddBox(car, {1.8f, 0.8f, 3.8f}, false);
    auto& probe = car.AddComponent<ContactProbe>();
    GameObject& cone = Object("Cone", {0, 0, 0});
    AddBox(cone, {0.5f, 0.5f, 0.5f}, true);
    Step(3);
    EXPECT_EQ(probe.triggers, 2);
    EXPECT_EQ(probe.collisions, 0);
    cone.SetActive(false);
    Step();
    probe.onTrigger = [](Collider& other) { other.gameObject().SetActive(false); };
    cone.SetActive(true);
    Step(3);
    EXPECT_EQ(probe.triggers, 3);
}

TEST_F(Contacts, StaticPiecesNeverTouchEachOther) {
    // Without a body on either side there is nothing to call, however the pieces overlap.
    GameObject& a = Object("A", {0, 0, 0});
    AddBox(a, {2, 2, 2}, true);
    auto& pa = a.AddComponent<ContactProbe>();
    GameObject& b = Object("B", {0.5f, 0, 0});
    AddBox(b, {2, 2, 2}, false);
    auto& pb = b.AddComponent<ContactProbe>();
    GameObject& c = Object("C", {0, 0.5f, 0});
    AddBox(c, {2, 2, 2}, true);
    Step(5);
    EXPECT_EQ(pa.triggers + pa.collisions + pb.triggers + pb.collisions, 0);
    EXPECT_EQ(Physics::ContactCount(), 0u);
}

TEST_F(Contacts, HidingAndShowingAPieceWhileTouchingEntersAgain) {
    GameObject& car = Car();
    auto& probe = car.AddComponent<ContactProbe>();
    GameObject& coin = Object("Coin", {0, 0, 0});
    auto& box = AddBox(coin, {1, 1, 1}, true);
    Step(3);
    EXPECT_EQ(probe.triggers, 1);
    coin.SetActive(false);
    Step(3);
    EXPECT_EQ(Physics::ContactCount(), 0u);
    coin.SetActive(true);
    Step(3);
    EXPECT_EQ(probe.triggers, 2);
    // Switching the collider itself off and on works the same way.
    box.SetEnabled(false);
    Step(2);
    box.SetEnabled(true);
    Step(2);
    EXPECT_EQ(probe.triggers, 3);
    // A disabled handler hears nothing.
    probe.SetEnabled(false);
    coin.SetActive(false);
    Step();
    coin.SetActive(true);
    Step(2);
    EXPECT_EQ(probe.triggers, 3);
}

struct HandlerCase {
    const char* what;
    std::function<void(GameObject& car, Collider& other)> action;
    int carCalls;
    std::vector<int> pickupCalls;
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.what; }

class ContactsInHandlers : public Contacts, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ContactsInHandlers, DropTheCallsOfWhatTheHandlerRemoved) {
    const HandlerCase& hc = GetParam();
    GameObject& car = Car();
    auto& carProbe = car.AddComponent<ContactProbe>();
    // Three pick-ups touch the car in the same step; the car's side of each pair is called first.
    // Counted outside the objects, which some handlers destroy.
    std::vector<int> calls(3, 0);
    int carCalls = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject& p = Object("Pickup" + std::to_string(i), {static_cast<float>(i) * 0.5f - 0.5f, 0, 0});
        AddBox(p, {0.4f, 0.4f, 0.4f}, true);
        p.AddComponent<ContactProbe>().onTrigger = [&calls, i](Collider&) { ++calls[i]; };
    }
    carProbe.onTrigger = [&](Collider& other) {
        ++carCalls;
        hc.action(car, other);
    };
    Step();
    EXPECT_EQ(carCalls, hc.carCalls);
    EXPECT_EQ(calls, hc.pickupCalls);
    Step(3);
    EXPECT_EQ(carCalls, hc.carCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ContactsInHandlers,
    ::testing::Values(
        HandlerCase{"HideTouched", [](GameObject&, Collider& o) { o.gameObject().SetActive(false); }, 3, {0, 0, 0}},
        HandlerCase{"DestroyTouched", [](GameObject&, Collider& o) { Destroy(o.gameObject()); }, 3, {0, 0, 0}},
        HandlerCase{"HideCar", [](GameObject& car, Collider&) { car.SetActive(false); }, 1, {0, 0, 0}},
        HandlerCase{"DestroyCar", [](GameObject& car, Collider&) { Destroy(car); }, 1, {0, 0, 0}},
        HandlerCase{"DisableTouchedCollider", [](GameObject&, Collider& o) { o.SetEnabled(false); }, 3, {0, 0, 0}},
        HandlerCase{"Nothing", [](GameObject&, Collider&) {}, 3, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Contacts, DestroyingTheOtherObjectInACallbackIsSafe) {
    GameObject& car = Car();
    auto& probe = car.AddComponent<ContactProbe>();
    probe.onTrigger = [](Collider& other) { Destroy(other.gameObject()); };
    GameObject& track = Object("Track", {0, 0, 0});
    for (int i = 0; i < 20; ++i) {
        GameObject& coin = Object("Coin", {0, 0, -3.f - i * 0.5f}, &track.transform());
        AddBox(coin, {0.4f, 0.4f, 0.4f}, true);
        coin.AddComponent<ContactProbe>();
    }
    for (int i = 0; i < 60; ++i) {
        track.transform().Translate({0, 0, 0.2f}, Space::World);
        Step();
    }
    EXPECT_EQ(probe.triggers, 20);
    EXPECT_EQ(track.transform().childCount(), 0u);
    EXPECT_EQ(Physics::BodyCount(), 2u);  // the car's body and its trigger volume
}

TEST_F(Contacts, DynamicBallHitByTheCarCanBeKickedAway) {
    // Just clear of the ground, so that only the ball touches it.
    GameObject& car = Object("Car", {0, 0.55f, 0});
    auto& carBody = car.AddComponent<Rigidbody>();
    carBody.isKinematic = true;
    AddBox(car, {2, 1, 4}, false);
    auto& probe = car.AddComponent<ContactProbe>();
    probe.onCollision = [](Collision& c) {
        if (c.rigidbody) c.rigidbody->SetVelocity({0, 0, -70});
    };
    GameObject& ground = Object("Ground", {0, -0.5f, 0});
    AddBox(ground, {50, 1, 200}, false);
    GameObject& holder = Object("BallHolder", {0, 0.5f, -6});
    GameObject& ball = Object("Ball", {0, 0.5f, -6}, &holder.transform());
    ball.tag = "Ball";
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    auto& ballBody = ball.AddComponent<Rigidbody>();
    ballBody.continuousCollision = true;
    Step(5);
    // The car slides into the ball sideways-free: move the car forward by its velocity.
    carBody.SetVelocity({0, 0, -5});
    bool kicked = false;
    for (int i = 0; i < 60 && !kicked; ++i) {
        Step();
        kicked = ballBody.velocity().z < -50;
    }
    EXPECT_TRUE(kicked);
    EXPECT_EQ(probe.others, std::vector<std::string>{"Ball"});
    EXPECT_EQ(probe.lastCollision.gameObject, &ball);
    Step(10);
    EXPECT_LT(ball.transform().position().z, -15.f);
}

}  // namespace
