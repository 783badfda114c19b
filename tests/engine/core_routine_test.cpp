// Routines: frames, game time, real time, nesting, stopping.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

using namespace vx;

namespace {

class Timed : public Behaviour {
public:
    // Marks how far a routine has come, so tests can tell at which wait it stands.
    int stage = 0;
    // Below zero means not finished yet, as neither clock gives negative times.
    double gameDoneAt = -1, realDoneAt = -1;
    Routine GameWait() {
        co_await WaitForSeconds{1};
        gameDoneAt = Time::time;
    }
    Routine RealWait() {
        co_await WaitForRealSeconds{1};
        realDoneAt = Time::realtimeSinceStartup;
    }
    Routine Inner() {
        stage = 2;
        co_await NextFrame{};
        stage = 3;
    }
    Routine Outer() {
        stage = 1;
        // The inner routine begins at once, and when it ends this one goes on in the same frame,
        // so a single frame takes stage from 2 to 4.
        co_await Inner();
        stage = 4;
        co_await NextFrame{};
        stage = 5;
    }
    Routine Forever() {
        for (;;) {
            ++stage;
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        stage = 1;
        // Stopping does not cut off the running code: it goes on to the next co_await and is never
        // resumed, so stage stays 1.
        StopAllCoroutines();
        co_await NextFrame{};
        stage = 2;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frames of 0.1 s make a one second wait about ten frames long.
        Engine::Init(std::make_unique<FixedStepClock>(0.1));
        t = &GameObject::Create("T").AddComponent<Timed>();
        Engine::Frame();
    }
    void TearDown() override { Engine::Shutdown(); }
    Timed* t = nullptr;
};

TEST_F(RoutineTest, GameTimeWaitFreezesAtTimeScaleZeroWhileRealTimeWaitRuns) {
    t->StartCoroutine(t->GameWait());
    t->StartCoroutine(t->RealWait());
    Time::timeScale = 0;
    // These frames last 1.5 s of real time, enough for the one wait, while game time stands still.
    for (int i = 0; i < 15; ++i) Engine::Frame();
    EXPECT_LT(t->gameDoneAt, 0);
    EXPECT_GE(t->realDoneAt, 0);
    Time::timeScale = 1;
    for (int i = 0; i < 15; ++i) Engine::Frame();
    EXPECT_GE(t->gameDoneAt, 1.0 - 1e-9);
}

TEST_F(RoutineTest, RealTimeWaitLastsItsSecondsOnAnExactClock) {
    t->StartCoroutine(t->RealWait());
    const double started = Time::realtimeSinceStartup;
    // The cap of 30 frames keeps a wait that never ends from looping forever.
    for (int i = 0; i < 30 && t->realDoneAt < 0; ++i) Engine::Frame();
    EXPECT_NEAR(t->realDoneAt - started, 1.0, 1e-6);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToItsEnd) {
    t->StartCoroutine(t->Outer());
    EXPECT_EQ(t->stage, 2);  // ran at once up to the inner routine's first wait
    Engine::Frame();
    EXPECT_EQ(t->stage, 4);
    Engine::Frame();
    EXPECT_EQ(t->stage, 5);
    EXPECT_EQ(RoutineScheduler::CountFor(t), 0u);
}

TEST_F(RoutineTest, StopCoroutineAndDeactivationEndRoutines) {
    Coroutine c = t->StartCoroutine(t->Forever());
    Engine::Frame();
    const int s = t->stage;
    t->StopCoroutine(c);
    Engine::Frame();
    EXPECT_EQ(t->stage, s);
    t->stage = 0;
    // Runs at once to its first wait, which sets stage to 1; deactivation ends it there.
    t->StartCoroutine(t->Forever());
    t->gameObject().SetActive(false);
    Engine::Frame();
    EXPECT_EQ(t->stage, 1);
    EXPECT_FALSE(t->StartCoroutine(t->Forever()));  // inactive objects start nothing
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    t->StartCoroutine(t->Forever());
    t->SetEnabled(false);
    Engine::Frame();
    // One count from the start and one from the frame: unlike deactivating the object, disabling
    // the component leaves the routine running.
    EXPECT_EQ(t->stage, 2);
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    t->StartCoroutine(t->StopsItself());
    Engine::Frame();
    EXPECT_EQ(t->stage, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerTakesItsRoutinesAlong) {
    t->StartCoroutine(t->Forever());
    Destroy(t->gameObject());
    // Destroy takes effect at the end of this frame, and the endless routine goes with its owner.
    Engine::Frame();
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

}  // namespace
