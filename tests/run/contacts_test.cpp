/*
 * Checks what a running car does when it meets pickups, obstacles, spins, balls and wall zones,
 * and how it crashes, slides along a wall and comes back from it. Most cases build a CarScene,
 * take one step, start the run and hand a made-up object straight to the controller's contact
 * handler through Touch, so no physics overlap is needed. The PhysicsCarScene cases and the first
 * ball case instead let the moving road, the steering or the wall ray produce the result. Outcomes
 * are read from GameManager, the controller's flags and the scene objects, with counted steps of
 * 0.02 seconds wherever an effect takes time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <variant>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "platform/Analytics.h"
#include "run/RaceCamera.h"
#include "support/car_fixture.h"

namespace vx::test {
namespace {

// A tagged track object with a trigger volume, on the road ahead of the car.
GameObject& TrackObject(CarScene& s, const std::string& name, const std::string& tag, glm::vec3 at = {0, 0.5f, -30},
                        bool trigger = true) {
    // Hanging the object under the road makes it travel towards the car as the road rolls; the
    // position set afterwards is where it starts, with negative z lying ahead of the car.
    GameObject& go = GameObject::Create(name, &s.road().transform());
    go.tag = tag;
    go.transform().SetPosition(at);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = {2, 1, 1};
    box.isTrigger = trigger;
    return go;
}

// Calls the handler directly, so the object's distance from the car plays no part and the effect
// can be checked without a step. The object must carry a collider, since the pointer is
// dereferenced unchecked.
void Touch(CarController& c, GameObject& other) { c.OnTriggerEnter(*other.GetComponent<Collider>()); }

// Keeps what the game reports, in place of the local recorder.
class RecordingAnalytics : public AnalyticsBackend {
public:
    // Static, because the backend object itself is handed over to Analytics and the tests keep no
    // pointer to it. The records therefore outlive each backend, which is why Install clears them
    // first.
    static inline std::vector<std::pair<std::string, AnalyticsParameters>> custom;
    static inline std::vector<std::string> named;
    static void Install() {
        custom.clear();
        named.clear();
        Analytics::SetBackend(std::make_unique<RecordingAnalytics>());
    }
    void CustomEvent(std::string_view name, const AnalyticsParameters& p) override { custom.emplace_back(name, p); }
    void NamedEvent(std::string_view name) override { named.emplace_back(name); }
    // Answers before the call returns, as InitializeActivation does too, so no start-up step is
    // left waiting on a later callback.
    void CheckDependencies(std::function<void(AnalyticsDependencyStatus, std::string_view)> done) override {
        done(AnalyticsDependencyStatus::Available, {});
    }
    void SetCollectionEnabled(bool) override {}
    bool collectionEnabled() const override { return true; }
    bool activationInitialized() const override { return true; }
    void InitializeActivation(std::function<void()> done) override { done(); }
    void ReportActivation() override {}
};

// Holds the recording backend for one scope. Declare it before the CarScene: the backend is then
// in place while the scene is built, and is removed after the scene has been destroyed, as locals
// are destroyed in reverse order.
class AnalyticsScope {
public:
    AnalyticsScope() { RecordingAnalytics::Install(); }
    ~AnalyticsScope() { Analytics::SetBackend(nullptr); }
};

// A crash shows in three places at once: the car object is hidden, its touch controller is
// disabled and the crash state is 1. Since this reads the touch controller, the keyboard run
// further down checks the car object instead.
bool Crashed(CarScene& s) { return !s.car().activeSelf() && !s.touch().enabled() && s.gm().crashState == 1; }

// --- The tag table ------------------------------------------------------------------------------------------------

struct TagCase {
    const char* tag;
    bool hidden;  // the touched object is hidden
    bool crash;
    // Coins is the gain from the contact, while score and multiplier are the totals right after
    // it. A Zombie row thus expects a score of 1 and a multiplier of 1 at once, without any step.
    int coins, score, multiplier;
    bool shield, hiding, spinning, wallStage;
};

class TagTable : public ::testing::TestWithParam<TagCase> {};

// Makes one contact per row and compares the whole set of effects, so a tag that also triggers
// something belonging to another tag fails as well.
TEST_P(TagTable, ContactEffect) {
    const TagCase& k = GetParam();
    CarScene s;
    s.Step();
    s.StartRun();
    // The balance before the contact is subtracted later, so the row's number does not depend on
    // how many coins the run starts with.
    const int coins0 = s.gm().coins;
    GameObject& other = TrackObject(s, "Thing", k.tag);
    Touch(s.touch(), other);
    EXPECT_EQ(!other.activeSelf(), k.hidden);
    EXPECT_EQ(Crashed(s), k.crash);
    EXPECT_EQ(s.gm().coins - coins0, k.coins);
    EXPECT_EQ(s.gm().score, k.score);
    EXPECT_EQ(s.gm().collectMultiplier, k.multiplier);
    EXPECT_EQ(s.gm().hasShield, k.shield);
    EXPECT_EQ(s.touch().shieldEffect->activeSelf(), k.shield);
    EXPECT_EQ(s.gm().isHideObstacle, k.hiding);
    EXPECT_EQ(s.touch().isLockWheels, k.spinning);
    EXPECT_EQ(s.gm().isWallTapStage, k.wallStage);
    // After a crash the movement flag is left unchecked. Otherwise the car may move unless a spin
    // or a wall slide has taken over control.
    if (!k.crash) {
        EXPECT_TRUE(s.car().activeSelf());
        EXPECT_EQ(s.touch().isMayMove, !(k.spinning || k.wallStage));
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, TagTable,
                         ::testing::Values(
                             //       tag          hidden crash coins score mult shield hiding spin  wall
                             TagCase{"Coin", true, false, 1, 0, 0, false, false, false, false},
                             TagCase{"Shield", true, false, 0, 0, 0, true, false, false, false},
                             TagCase{"Zombie", true, false, 0, 1, 1, false, false, false, false},
                             TagCase{"Snowman", true, false, 0, 1, 1, false, false, false, false},
                             TagCase{"Hiding", true, false, 0, 0, 0, false, true, false, false},
                             TagCase{"Turn360", true, false, 0, 0, 0, false, false, true, false},
                             TagCase{"Wall Tap", false, false, 0, 0, 0, false, false, false, true},
                             TagCase{"Obstacle", false, true, 0, 0, 0, false, false, false, false},
                             TagCase{"Untagged", false, true, 0, 0, 0, false, false, false, false},
                             TagCase{"Revert", false, true, 0, 0, 0, false, false, false, false}),
                         [](const auto& info) {
                             // Test names may not contain spaces, so "Wall Tap" becomes "WallTap".
                             std::string n = info.param.tag;
                             std::erase(n, ' ');
                             return n;
                         });

// Once the stage is marked finished, the collider's trigger flag decides: a solid one with the
// zone's tag is ignored, a trigger one is deadly. The solid contact has to come first, because a
// crashed car no longer handles contacts.
TEST(Contacts, DecidedWallTapZoneCrashesButItsSolidWallDoesNothing) {
    CarScene s;
    s.Step();
    s.StartRun();
    s.gm().isWallTapStageFinished = true;
    GameObject& solid = TrackObject(s, "Wall", "Wall Tap", {12, 0.5f, -30}, false);
    Touch(s.touch(), solid);
    EXPECT_FALSE(s.gm().isWallTapStage);
    EXPECT_TRUE(s.car().activeSelf());
    EXPECT_TRUE(s.touch().isMayMove);

    GameObject& zone = TrackObject(s, "Zone", "Wall Tap", {12, 0.5f, -30});
    Touch(s.touch(), zone);
    EXPECT_TRUE(Crashed(s));
}

// Same solid collider as above, but with the finished flag left alone: here it opens the wall
// stage and takes control away from the player.
TEST(Contacts, SolidWallOfAnOpenZoneStartsTheSlide) {
    CarScene s;
    s.Step();
    s.StartRun();
    GameObject& solid = TrackObject(s, "Wall", "Wall Tap", {12, 0.5f, -30}, false);
    Touch(s.touch(), solid);
    EXPECT_TRUE(s.gm().isWallTapStage);
    EXPECT_FALSE(s.touch().isMayMove);
}

// The obstacle that uses up the shield is hidden and the run goes on; the next one is deadly and
// stays visible.
TEST(Contacts, ShieldAbsorbsOneObstacle) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    Touch(c, TrackObject(s, "ShieldPickUp", "Shield"));
    ASSERT_TRUE(s.gm().hasShield);

    GameObject& first = TrackObject(s, "Obstacle1", "Obstacle");
    Touch(c, first);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(s.gm().hasShield);
    EXPECT_FALSE(c.shieldEffect->activeSelf());
    EXPECT_TRUE(s.car().activeSelf());
    // A few steps after the absorbed hit show that no delayed crash follows from it.
    s.Step(5);
    EXPECT_TRUE(c.enabled());

    GameObject& second = TrackObject(s, "Obstacle2", "Obstacle");
    Touch(c, second);
    EXPECT_TRUE(Crashed(s));
    EXPECT_TRUE(second.activeSelf());
}

// Crashes during steering and a spin, then checks that nothing keeps running on the hidden car: no
// event listeners, no change of speed, no end of the spin and no further pickups.
TEST(Contacts, CrashEndsTheCarForTheScene) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    c.MovePlayerLeft();
    s.Step(3);
    // A deadly contact in the middle of a spin still crashes; the spin stops with the car.
    Touch(c, TrackObject(s, "Spin", "Turn360"));
    s.Step(3);
    Touch(c, TrackObject(s, "Fence", "Obstacle"));
    EXPECT_TRUE(Crashed(s));
    // With no listeners left on either event, raising one later cannot reach the crashed car.
    EXPECT_EQ(GameManager::OnActivateSmokes.Count(), 0u);
    EXPECT_EQ(GameManager::OnCheckShield.Count(), 0u);
    // Taken after the crash and compared exactly 30 steps later, so even a small continued
    // acceleration would show.
    const float speed = c.carSpeed;
    s.Step(30);
    EXPECT_EQ(c.carSpeed, speed);
    EXPECT_TRUE(c.isLockWheels);  // the spin never finished
    // A further contact is not handled.
    GameObject& coin = TrackObject(s, "LateCoin", "Coin");
    const int coins = s.gm().coins;
    Touch(c, coin);
    EXPECT_EQ(s.gm().coins, coins);
    EXPECT_TRUE(coin.activeSelf());
}

// The hidden car leaves its wreck where it hit: the same meshes (not the shield bubble), shown at its place.
TEST(Contacts, CrashLeavesTheCarsWreckWhereItHit) {
    // The saved shield has to be there when the scene starts, so it is written by the prefs
    // callback and not after construction. It gives the car a bubble, which the wreck must leave
    // out.
    CarScene s("CarFixture", {.prefs = [] { PlayerPrefs::SetInt("Has Shield", 1); }});
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    ASSERT_NE(c.wreck, nullptr);
    EXPECT_FALSE(c.wreck->activeSelf());
    // The car's meshes are gathered before the crash, while the car and its bubble are still
    // shown; the wreck's are gathered once it is visible.
    std::vector<MeshRenderer*> carMeshes, wreckMeshes;
    s.car().GetComponentsInChildren(carMeshes);
    // Moved off the centre so that a wreck left at the origin would fail the position check.
    s.car().transform().SetPosition({-6, 0, 0});
    // The shield takes the first hit; the second is deadly.
    Touch(c, TrackObject(s, "Fence", "Obstacle"));
    Touch(c, TrackObject(s, "Fence2", "Obstacle"));
    ASSERT_TRUE(Crashed(s));
    ASSERT_TRUE(c.wreck->activeSelf());
    c.wreck->GetComponentsInChildren(wreckMeshes);
    // Everything the car showed but its shield bubble.
    EXPECT_EQ(wreckMeshes.size() + 1, carMeshes.size());
    for (const MeshRenderer* m : wreckMeshes) EXPECT_NE(m->mesh, nullptr);
    EXPECT_NEAR(glm::distance(c.wreck->transform().position(), glm::vec3(-6, 0, 0)), 0, 1e-4f);
}

// Each pass has its own analytics scope, which empties the records, so the touch run's report
// cannot be mistaken for one from the keyboard run.
TEST(Contacts, TouchCrashReportsTheDeathSpeedKeyboardCrashDoesNot) {
    for (bool keyboard : {false, true}) {
        AnalyticsScope analytics;
        CarScene s("CarFixture", {.keyboard = keyboard});
        s.Step();
        s.StartRun();
        CarController& c = *CarController::EnabledOn(s.car());
        // Set right before the contact so the reported number is known: the event carries the
        // speed times 100, so 0.75 gives 75.
        c.carSpeed = 0.75f;
        Touch(c, TrackObject(s, "Fence", "Obstacle"));
        EXPECT_FALSE(s.car().activeSelf());
        if (keyboard) {
            EXPECT_TRUE(RecordingAnalytics::custom.empty());
        } else {
            ASSERT_EQ(RecordingAnalytics::custom.size(), 1u);
            EXPECT_EQ(RecordingAnalytics::custom[0].first, "Death speed");
            // The value has to be stored as a float: std::get throws for any other alternative,
            // and at throws if the "Speed" key is missing.
            EXPECT_FLOAT_EQ(std::get<float>(RecordingAnalytics::custom[0].second.at("Speed")), 75.f);
        }
    }
}

// The keyboard controller is disabled in this scene, yet Touch still enters its handler directly.
// The handler must therefore leave both a pickup and a deadly obstacle without effect.
TEST(Contacts, DisabledControllerIgnoresContacts) {
    CarScene s;
    s.Step();
    s.StartRun();
    GameObject& coin = TrackObject(s, "Coin", "Coin");
    ASSERT_FALSE(s.keys().enabled());
    Touch(s.keys(), coin);
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(s.gm().coins, 0);
    Touch(s.keys(), TrackObject(s, "Fence", "Obstacle"));
    EXPECT_TRUE(s.car().activeSelf());
}

// --- 360 spin ----------------------------------------------------------------------------------------------------

TEST(Turn360, OneFullTurnInHalfASecondThenTheBonus) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    const glm::quat start = s.car().transform().localRotation();
    const float heading = c.heading();
    Touch(c, TrackObject(s, "Spin", "Turn360"));
    // Smokes flip on for the spin.
    EXPECT_TRUE(c.smokes[0]->activeSelf());

    int frames = 0;
    float maxAngle = 0;
    // The cap of 100 frames turns a spin that never ends into a failed frame count and not an
    // endless loop.
    while (c.isLockWheels && frames < 100) {
        EXPECT_FALSE(c.isMayMove);
        EXPECT_EQ(c.carRigidbody->velocity(), glm::vec3(0));
        const glm::quat q = s.car().transform().localRotation();
        // Measures the turn against the starting rotation. At 14.4 degrees a frame the twelfth
        // pose stands at 172.8, so passing 170 shows that the car really turned its back and did
        // not just wobble.
        maxAngle = std::max(maxAngle, glm::degrees(glm::angle(glm::inverse(start) * q)));
        s.Step();
        ++frames;
    }
    // 0.02 s frames: 25 spun poses (about 26 frames until the restore).
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 27);
    EXPECT_GT(maxAngle, 170.f);
    EXPECT_TRUE(c.isMayMove);
    EXPECT_FALSE(c.smokes[0]->activeSelf());
    // Compared exactly, without tolerance: the end pose must be the starting rotation itself, not
    // one that is merely close after a full turn.
    EXPECT_EQ(s.car().transform().localRotation(), start);
    EXPECT_EQ(c.heading(), heading);
    // The bonus counts up over about a second.
    s.Step(60);
    EXPECT_EQ(s.gm().score, 10);
}

// Fixes the direction of the turn, which the full-turn test cannot tell, since both directions end
// in the same pose. One frame is 0.02 of 0.5 seconds, or 0.04 of 360 degrees, which is 14.4.
TEST(Turn360, SpinIsAboutTheDownwardAxis) {
    CarScene s;
    s.Step();
    s.StartRun();
    Touch(s.touch(), TrackObject(s, "Spin", "Turn360"));
    // The first pose comes at once with t = 0.02: 14.4 degrees about -y.
    const glm::quat q = s.car().transform().localRotation();
    // Turning the forward axis about -y moves it towards -x, so the angle taken from x and z comes
    // out negative.
    const glm::vec3 nose = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::atan2(nose.x, nose.z)), -14.4f, 0.01f);
}

// --- Ball --------------------------------------------------------------------------------------------------------

GameObject& Ball(CarScene& s, const char* holderName, float z) {
    // The ball sits under a holder of its own, which in turn rides on the road. After a kick the
    // holder is what gets removed, and the ball goes with it as its child.
    GameObject& holder = GameObject::Create(holderName, &s.road().transform());
    holder.transform().SetPosition({0, 0.5f, z});
    GameObject& ball = GameObject::Create("Ball", &holder.transform());
    ball.tag = "Ball";
    ball.AddComponent<SphereCollider>();
    auto& body = ball.AddComponent<Rigidbody>();
    // Without gravity the ball keeps its height until the car reaches it.
    body.useGravity = false;
    return ball;
}

TEST(BallKick, FliesAheadAndItsHolderGoesAfterASecond) {
    CarScene s;
    s.Step();
    s.StartRun();
    GameObject& ball = Ball(s, "BallHolder", -6);
    auto& body = *ball.GetComponent<Rigidbody>();
    // The road brings the ball to the car; the car's trigger volume meets the solid ball.
    ASSERT_TRUE(s.harness.StepUntil([&] { return body.velocity().z < -1; }, 40));
    EXPECT_NEAR(body.velocity().z, -70, 1e-3f);
    EXPECT_TRUE(s.car().activeSelf());
    // 45 steps are 0.9 seconds, so the holder must still exist; 10 more make 1.1 seconds, past the
    // one second after which it is removed.
    s.Step(45);
    EXPECT_NE(s.harness.TryFind("BallHolder"), nullptr);
    s.Step(10);
    EXPECT_EQ(s.harness.TryFind("BallHolder"), nullptr);
    EXPECT_EQ(s.harness.TryFind("Ball"), nullptr);
    // The bonus counted up (with 0.02 s frames the count-up may land one point short of its target).
    EXPECT_GE(s.gm().score, 4);
    EXPECT_LE(s.gm().score, 5);
}

// The second contact comes 20 steps, or 0.4 seconds, after the first. By the check 60 steps have
// passed since the first but 40, or 0.8 seconds, since the second, so a removal timer restarted by
// the second contact would still be running.
TEST(BallKick, SecondContactWithAKickedBallIsIgnored) {
    CarScene s;
    s.Step();
    s.StartRun();
    GameObject& ball = Ball(s, "BallHolder", -60);
    Touch(s.touch(), ball);
    s.Step(20);
    Touch(s.touch(), ball);
    s.Step(40);
    // Removed once, a second after the first contact; the bonus came once.
    EXPECT_EQ(s.harness.TryFind("BallHolder"), nullptr);
    EXPECT_LE(s.gm().score, 5);
    s.Step(30);
    // A fresh ball is kicked again.
    GameObject& next = Ball(s, "NextHolder", -60);
    Touch(s.touch(), next);
    EXPECT_NEAR(next.GetComponent<Rigidbody>()->velocity().z, -70, 1e-3f);
}

// A ball without a parent has no holder to remove, so the ball object itself must go after the
// delay.
TEST(BallKick, OrphanBallIsRemovedItself) {
    CarScene s;
    s.Step();
    s.StartRun();
    GameObject& ball = GameObject::Create("LooseBall");
    ball.tag = "Ball";
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    // The collision is filled in by hand with the object and its collider, and goes in through the
    // solid-contact handler, not the trigger one that Touch uses.
    Collision c;
    c.gameObject = &ball;
    c.collider = ball.GetComponent<Collider>();
    s.touch().OnCollisionEnter(c);
    s.Step(60);
    EXPECT_EQ(s.harness.TryFind("LooseBall"), nullptr);
    EXPECT_TRUE(s.car().activeSelf());
}

// --- Wall slides -----------------------------------------------------------------------------------------------

struct WallCase {
    // The sign of the starting x picks the wall: above zero the slide goes to 11.9 with heading
    // 0.5, otherwise to -11.25 with heading -0.5. The camera value is the resting spot beside that
    // wall.
    float startX;
    float wallX;
    float heading;
    glm::vec3 camera;
};

class WallSlide : public ::testing::TestWithParam<WallCase> {};

// Lets the slide run until it starts the wall timer, then checks where car and camera have
// settled.
TEST_P(WallSlide, ReachesTheWallOfItsSideAndStartsTheTimer) {
    const WallCase& k = GetParam();
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    s.car().transform().SetPosition({k.startX, 0, 0});
    Touch(c, TrackObject(s, "Zone", "Wall Tap", {k.wallX, 0.5f, -30}));
    int frames = 0;
    while (!s.gm().startWallTapTimer && frames < 80) {
        s.Step();
        ++frames;
    }
    EXPECT_TRUE(s.gm().startWallTapTimer);
    // Fewer than 51 frames means that the wall is reached within about a second; the loop's cap of
    // 80 leaves room for a late arrival to fail here.
    EXPECT_LT(frames, 51);
    // Gives the car and the camera time to come to rest before their final places are compared.
    s.Step(60);
    EXPECT_NEAR(c.carX(), k.wallX, 0.05f);
    EXPECT_FLOAT_EQ(c.heading(), k.heading);
    // The camera rides beside the wall at the wall spot's height, moved from the spot only as far as keeping the
    // whole car in the frame needs: at the spot, or with the car against a margin.
    const glm::vec3 cam = s.camera().position();
    EXPECT_FLOAT_EQ(cam.y, k.camera.y);
    // A positive product means that the camera is on the same side of the road as its spot,
    // whichever wall the row uses.
    EXPECT_GT(cam.x * k.camera.x, 0);
    // The result holds the car's low x and y edges in x and y and its high edges in z and w, with
    // the frame running from 0 to 1.
    const glm::vec4 v = RaceCamera::CarView(*Camera::main(), s.car().transform(), *c.carCollider);
    EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.z <= 1 && v.w <= 1) << v.x << " " << v.y << " " << v.z << " " << v.w;
    // The extra 0.01 lets a car resting against the margin count as touching it despite rounding.
    const float m = RaceCamera::kMargin + 0.01f;
    EXPECT_TRUE(glm::distance(cam, k.camera) < 1e-3f || v.x < m || v.z > 1 - m ||
                v.y < RaceCamera::kBottomMargin + 0.01f)
        << "camera " << cam.x << " " << cam.z;
    // The slide leaves the car held; the return routine frees it.
    EXPECT_FALSE(c.isMayMove);
}

INSTANTIATE_TEST_SUITE_P(Sides, WallSlide,
                         ::testing::Values(WallCase{1, 11.9f, 0.5f, {7.18f, 11.76f, 8.48f}},
                                           WallCase{-1, -11.25f, -0.5f, {-7.18f, 11.76f, 8.48f}},
                                           // Exactly in the middle counts as the right side.
                                           WallCase{0, -11.25f, -0.5f, {-7.18f, 11.76f, 8.48f}}));

struct ReturnCase {
    bool keyboard;
    // A row gives the wall the car leaves, the lane it must reach, the heading it starts with, the
    // seconds it stays held after landing, and whether completing the slide is reported.
    float fromX, laneX, fromHeading;
    float wait;
    bool reports;
};

class ReturnFromWall : public ::testing::TestWithParam<ReturnCase> {};

// Sets up by hand what a finished slide leaves behind, namely the car at the wall, its heading and
// the camera beside the road, and then starts the return alone.
TEST_P(ReturnFromWall, LandsOnTheLaneAndDriftsLeft) {
    const ReturnCase& k = GetParam();
    AnalyticsScope analytics;
    CarScene s("CarFixture", {.keyboard = k.keyboard});
    s.Step();
    s.StartRun();
    CarController& c = *CarController::EnabledOn(s.car());
    const glm::vec3 cam0 = c.cameraPosition;
    s.car().transform().SetPosition({k.fromX, 0, 0});
    c.carRotation.y = k.fromHeading;
    s.camera().SetPosition({7.18f, 11.76f, 8.48f});
    c.StartTranslateFromWall();
    int frames = 0;
    while (std::abs(c.carX() - k.laneX) > 0.05f && frames < 200) {
        EXPECT_FALSE(c.isMayMove);
        s.Step();
        ++frames;
    }
    // 12 units a second over about 9.4 units: some 40 frames.
    EXPECT_GE(frames, 35);
    // One frame covers 0.24 units. From 11.9 to 2.5 that is 9.4 units or about 39 frames, and from
    // -11.25 to -2.5 it is 8.75 units or about 36, so the range of 35 to 41 holds both walls.
    EXPECT_LE(frames, 41);
    // The heading is positive after either wall, so the car drifts towards +x, the player's left,
    // from both lanes.
    EXPECT_GE(c.heading(), 0.1f);
    EXPECT_LE(c.heading(), 0.2f);
    // Held for the wait, then free.
    const int waitFrames = static_cast<int>(std::lround(k.wait / 0.02f));
    // For a wait of 0.1 seconds this takes 4 of the 5 frames with the car still held; the 3 steps
    // after it pass the end with a little slack.
    s.Step(waitFrames - 1);
    EXPECT_FALSE(c.isMayMove);
    s.Step(3);
    EXPECT_TRUE(c.isMayMove);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialWallTapComplete"), k.reports ? 1 : 0);
    // The camera is back behind the car at its resting height and depth, following it across from there.
    const glm::vec3 cam = s.camera().position();
    EXPECT_NEAR(cam.y, cam0.y, 1e-3f);
    EXPECT_NEAR(cam.z, cam0.z, 1e-3f);
    EXPECT_TRUE(cam.x * k.laneX > 0 && std::abs(cam.x) < std::abs(k.laneX)) << cam.x;
    // The first completed slide is reported once per installation.
    c.StartTranslateFromWall();
    s.Step(60);
    const auto reports =
        std::count(RecordingAnalytics::named.begin(), RecordingAnalytics::named.end(), "Tutorial_WallTap_Completed");
    EXPECT_EQ(reports, k.reports ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Controllers, ReturnFromWall,
                         ::testing::Values(ReturnCase{false, 11.9f, 2.5f, 0.5f, 0.1f, true},
                                           ReturnCase{false, -11.25f, -2.5f, -0.5f, 0.1f, true},
                                           ReturnCase{true, 11.9f, 2.5f, 0.5f, 0.3f, false},
                                           ReturnCase{true, -11.25f, -2.5f, -0.5f, 0.3f, false}));

// --- Shield check ---------------------------------------------------------------------------------------------

struct ShieldCase {
    const char* scene;
    // A permanent shield counts in both scenes. A temporary one counts in CarFixture but not in
    // Rally, as the row with 0 and 1 shows.
    int hasShield, tempShield;
    bool shielded;
};

class ShieldCheck : public ::testing::TestWithParam<ShieldCase> {};

// Both values are written from the prefs callback, because the shield is decided as the scene
// starts and a later write would come too late.
TEST_P(ShieldCheck, AtSceneStart) {
    const ShieldCase& k = GetParam();
    CarScene s(k.scene, {.prefs = [&] {
                   PlayerPrefs::SetInt("Has Shield", k.hasShield);
                   PlayerPrefs::SetInt("Temp Shield", k.tempShield);
               }});
    s.Step();
    EXPECT_EQ(s.gm().hasShield, k.shielded);
    EXPECT_EQ(s.touch().shieldEffect->activeSelf(), k.shielded);
}

INSTANTIATE_TEST_SUITE_P(Saved, ShieldCheck,
                         ::testing::Values(ShieldCase{"CarFixture", 0, 0, false}, ShieldCase{"CarFixture", 1, 0, true},
                                           ShieldCase{"CarFixture", 0, 1, true}, ShieldCase{"Rally", 0, 1, false},
                                           ShieldCase{"Rally", 1, 0, true}, ShieldCase{"Rally", 1, 1, true}));

// Raising the event reads the saved value again. It can grant a shield in the middle of a scene,
// but a value of 0 must not take away one already held.
TEST(ShieldCheck, RunEventGrantsAWatchedShieldAndKeepsAPickedOne) {
    CarScene s;
    s.Step();
    EXPECT_FALSE(s.gm().hasShield);
    PlayerPrefs::SetInt("Temp Shield", 1);
    GameManager::OnCheckShield.Invoke();
    EXPECT_TRUE(s.gm().hasShield);
    EXPECT_TRUE(s.touch().shieldEffect->activeSelf());

    PlayerPrefs::SetInt("Temp Shield", 0);
    GameManager::OnCheckShield.Invoke();
    EXPECT_TRUE(s.gm().hasShield);
}

// --- Through the physics world (the harness runs it)
// ---------------------------------------------------------------------------------------

TEST(PhysicsCarScene, RoadBringsTheCoinOnceAndTheFenceCrashes) {
    CarScene s;
    s.Step();
    GameObject& coin = TrackObject(s, "Coin", "Coin", {0, 0.5f, -10});
    // At roughly half a unit a step, the first 30 steps bring some 15 units: past the coin at 10,
    // short of this fence at 40. The next 60 steps take the road beyond it.
    GameObject& fence = TrackObject(s, "Fence", "Obstacle", {0, 0.5f, -40});
    s.StartRun();
    s.Step(30);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(s.gm().coins, 1);
    EXPECT_TRUE(s.car().activeSelf());
    s.Step(60);
    EXPECT_TRUE(Crashed(s));
    EXPECT_EQ(s.gm().coins, 1);
    (void)fence;
}

// Checks the sideways drift by a range, as the speed changes slightly during the run.
TEST(PhysicsCarScene, SteeringSlidesTheCarSideways) {
    CarScene s;
    s.Step();
    s.StartRun();
    s.touch().MovePlayerLeft();
    s.Step(50);
    // The heading reaches 0.2 after 12 steps; from then on 0.2 * speed * 100 * 0.02 per step.
    EXPECT_GT(s.touch().carX(), 5.f);
    // Works out as 40 steps of 0.2 * 0.53 * 2, or 8.48, plus 1 of slack: 9.48 in all. A car that
    // took its full heading at once or steered too hard would tend to overshoot it.
    EXPECT_LT(s.touch().carX(), 40 * 0.2f * 0.53f * 2 + 1);
}

TEST(PhysicsCarScene, WallAheadRayStopsTheCarAndStartsTheTimer) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    // The stage flag is set directly, not through a contact, so no slide is under way that could
    // start the timer by reaching its wall.
    s.gm().isWallTapStage = true;
    // The zone's trigger wall 0.25 ahead of the ray's origin (half a unit inside the car's front face).
    c.carRotation.y = 0;
    const float depth = c.carCollider->size.z;
    const float originZ = (depth - 1) * 0.5f;
    // Not a child of the road, so the wall keeps its distance to the car while the road moves
    // during the step.
    GameObject& wall = GameObject::Create("ZoneWall");
    wall.tag = "Wall Tap";
    auto& box = wall.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 1};
    // The last 0.5 is half the wall's thickness, which puts its near face exactly 0.25 ahead of
    // the ray's origin.
    wall.transform().SetPosition({0, 0.7f, originZ + 0.25f + 0.5f});
    s.Step();
    // Far from the borders, only the ray can have started the timer.
    EXPECT_FALSE(c.isMayMove);
    EXPECT_TRUE(s.gm().startWallTapTimer);
}

// Counterpart of the test above with the near face at 0.3 instead of 0.25. Together they pin the
// ray's reach between the two distances, so changing it needs both tests adjusted.
TEST(PhysicsCarScene, WallAheadRayIgnoresFarWalls) {
    CarScene s;
    s.Step();
    s.StartRun();
    CarControllerMobile& c = s.touch();
    s.gm().isWallTapStage = true;
    const float originZ = (c.carCollider->size.z - 1) * 0.5f;
    GameObject& wall = GameObject::Create("ZoneWall");
    wall.tag = "Wall Tap";
    auto& box = wall.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 1};
    wall.transform().SetPosition({0, 0.7f, originZ + 0.3f + 0.5f});
    s.Step();
    EXPECT_FALSE(s.gm().startWallTapTimer);
}

}  // namespace
}  // namespace vx::test
