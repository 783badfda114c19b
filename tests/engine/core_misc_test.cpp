// Events, random ranges, transforms.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/FramePacer.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

using namespace vx;

namespace {

struct Listener {
    int a = 0, b = 0;
    void OnA() { ++a; }
    void OnB() { ++b; }
};

TEST(Event, AddAndRemoveByOwnerAndMethod) {
    Event<> e;
    Listener x, y;
    e.Add(&x, &Listener::OnA);
    e.Add(&x, &Listener::OnB);
    e.Add(&y, &Listener::OnA);
    e.Invoke();
    EXPECT_EQ(x.a + x.b + y.a, 3);
    // Removing one pair leaves the same method of another owner and another method of the same owner.
    e.Remove(&x, &Listener::OnA);
    e.Invoke();
    EXPECT_EQ(x.a, 1);
    EXPECT_EQ(x.b, 2);
    EXPECT_EQ(y.a, 2);
    e.Remove(&x, &Listener::OnA);  // not subscribed: nothing happens
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, UnsubscribingDuringInvokeSkipsTheRemovedOnes) {
    struct Self {
        Event<int>* e;
        int calls = 0;
        Self* other = nullptr;
        void On(int) {
            ++calls;
            e->Remove(other, &Self::On);
        }
    };
    Event<int> e;
    Self a{&e}, b{&e};
    a.other = &b;
    b.other = &a;
    e.Add(&a, &Self::On);
    e.Add(&b, &Self::On);
    e.Invoke(1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Random, IntegerRangesExcludeTheTopAndRealRangesIncludeBothEnds) {
    Random::InitState(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        float f = Random::Range(-14.f, 14.f);
        ASSERT_GE(f, -14.f);
        ASSERT_LE(f, 14.f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
    Random::InitState(7);
    const int first = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), first);
}

struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forwardMapsTo;
};

TEST(Transform, EulerAppliesZThenXThenY) {
    // Yaw 90 turns forward (+z) to +x; pitch 90 turns it down (-y); roll leaves it alone.
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}}, {{0, 0, 90}, {0, 0, 1}}, {{0, 180, 0}, {0, 0, -1}}};
    for (auto& c : cases) {
        glm::vec3 f = Transform::FromEuler(c.euler) * glm::vec3(0, 0, 1);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(f, c.forwardMapsTo, 1e-5f))) << c.euler.x << "," << c.euler.y;
    }
    // With z then x then y, a roll before a yaw moves up (+y) differently from the other order.
    glm::quat q = Transform::FromEuler({0, 90, 90});
    glm::vec3 up = q * glm::vec3(0, 1, 0);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(up, glm::vec3(0, 0, 1), 1e-5f))) << up.x << up.y << up.z;
    const glm::vec3 round[] = {{10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {30, 200, 100}};
    for (auto& e : round) {
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(e));
        glm::quat a = Transform::FromEuler(e), b = Transform::FromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transform, WorldAndLocalPlacementThroughParents) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    auto& road = GameObject::Create("Road");
    auto& seg = GameObject::Create("Segment", &road.transform());
    seg.transform().SetLocalPosition({0, 0, -230});
    road.transform().SetPosition({0, 0, 100});
    EXPECT_FLOAT_EQ(seg.transform().position().z, -130);
    road.transform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(seg.transform().position().x, -230, 1e-3);
    // Re-parenting keeps the world placement.
    const glm::vec3 before = seg.transform().position();
    seg.transform().SetParent(nullptr);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(seg.transform().position(), before, 1e-3f)));
    auto& child = GameObject::Create("Arrows Left", &road.transform());
    GameObject::Create("Deep", &child.transform());
    EXPECT_EQ(road.transform().Find("Arrows Left"), &child.transform());
    EXPECT_NE(road.transform().Find("Arrows Left/Deep"), nullptr);
    EXPECT_EQ(road.transform().Find("Deep"), nullptr);
    EXPECT_NE(road.transform().FindDeep("Deep"), nullptr);
    Engine::Shutdown();
}

}  // namespace

// The frame limiter on a fake clock: steady frames sleep the rest of their period; a late frame is followed by no
// sleep; a frame far too long restarts the schedule from now instead of sleeping a whole period after it.
TEST(FramePacer, SleepsOnlyWhenAFrameIsEarly) {
    using namespace std::chrono_literals;
    FramePacer pacer;
    auto t = FramePacer::Clock::time_point{} + 1s;
    const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(0.02));
    EXPECT_EQ(pacer.Next(t, 50), FramePacer::Clock::duration::zero()) << "the first frame starts the schedule";
    t += 5ms;  // a quick frame: sleep the rest of the period
    EXPECT_EQ(pacer.Next(t, 50), period - 5ms);
    t += period - 5ms + 25ms;  // 5 ms late
    EXPECT_EQ(pacer.Next(t, 50), FramePacer::Clock::duration::zero());
    t += 100ms;  // five periods: slower than 20 fps
    EXPECT_EQ(pacer.Next(t, 50), FramePacer::Clock::duration::zero()) << "a slow frame is followed by no sleep";
    t += 100ms;  // still slow, every frame
    EXPECT_EQ(pacer.Next(t, 50), FramePacer::Clock::duration::zero());
    t += 2ms;  // fast again: the schedule runs from the last reset
    EXPECT_GT(pacer.Next(t, 50), FramePacer::Clock::duration::zero());
    EXPECT_EQ(pacer.Next(t, 0), FramePacer::Clock::duration::zero()) << "no limit";
}
