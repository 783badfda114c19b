// Animator states: keyframes interpolate, one-shot states hold their last frame, loops wrap, colour goes to
// the UI graphic or to a private copy of the mesh material, and unscaled time keeps frozen screens alive.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

using namespace vx;
using Prop = AnimationTrack::Property;

namespace {

// Drives Animator components through a real engine whose clock advances 0.1 s per frame, so
// Frames(10) is one second of play. Tests build a clip with Clip, hand it to AddState, start it by
// name and step frames, then compare the transform or colour with the value worked out from the
// keys. The engine is set up and shut down around each test, so objects are created only inside a
// test body.
class AnimatorStates : public ::testing::Test {
protected:
    void SetUp() override { Engine::Init(std::make_unique<FixedStepClock>(0.1)); }
    void TearDown() override {
        // The time scale is static and one test sets it to 0; left that way, scaled animators in
        // later tests would stand still.
        Time::timeScale = 1;
        Engine::Shutdown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Frame();
    }
    // Takes a single track; a clip that needs more gets them pushed onto the returned copy before
    // AddState.
    static AnimationClip Clip(const char* name, float length, bool loop, AnimationTrack track) {
        AnimationClip c;
        c.name = name;
        c.length = length;
        c.loop = loop;
        c.tracks.push_back(std::move(track));
        return c;
    }
};

TEST_F(AnimatorStates, OneShotInterpolatesThenHoldsItsLastFrame) {
    GameObject& go = GameObject::Create("Panel");
    auto& anim = go.AddComponent<Animator>();
    // The empty path targets the animator's own object. Scale runs from 0 to 2 over one second, so
    // it is 2t.
    anim.AddState(Clip("Show", 1, false, {"", Prop::Scale, {{0, glm::vec4(0)}, {1, glm::vec4(2)}}}));
    anim.Play("Show");
    EXPECT_EQ(go.transform().localScale(), glm::vec3(0));  // applied at once
    Frames(5);
    EXPECT_NEAR(go.transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-4);
    // 1.5 s in total, past the clip's end: scale stays at 2 while normalizedTime runs on beyond 1
    // and the state still counts as playing.
    Frames(10);
    EXPECT_NEAR(go.transform().localScale().y, 2, 1e-5);
    EXPECT_GT(anim.normalizedTime(), 1);
    EXPECT_TRUE(anim.IsPlaying("Show"));
    EXPECT_EQ(anim.currentState(), "Show");
}

TEST_F(AnimatorStates, LoopWrapsAndDrivesChildrenByPath) {
    GameObject& root = GameObject::Create("Coin");
    GameObject& body = GameObject::Create("Body", &root.transform());
    GameObject::Create("Shine", &body.transform());
    auto& anim = root.AddComponent<Animator>();
    // Rotation keys are Euler angles in degrees: 180 over 2 s is 90 per second, so the 0.5 s left
    // after wrapping gives 45. The bob track is then halfway to its key at 1 s, giving 0.5.
    AnimationTrack spin{"Body/Shine", Prop::Rotation, {{0, glm::vec4(0)}, {2, glm::vec4(0, 180, 0, 0)}}};
    AnimationTrack bob{"Body", Prop::Position, {{0, glm::vec4(0)}, {1, glm::vec4(0, 1, 0, 0)}, {2, glm::vec4(0)}}};
    AnimationClip clip = Clip("Spin", 2, true, spin);
    clip.tracks.push_back(bob);
    anim.AddState(clip);
    anim.defaultState = "Spin";
    // defaultState is set after the component was added, so the test calls OnEnable itself.
    anim.OnEnable();  // the default state starts when the object becomes active
    Frames(25);       // 2.5 s: half a second into the second lap
    Transform* shine = root.transform().Find("Body/Shine");
    ASSERT_NE(shine, nullptr);
    EXPECT_NEAR(shine->localEulerAngles().y, 45, 1e-2);
    EXPECT_NEAR(body.transform().localPosition().y, 0.5f, 1e-4);
}

TEST_F(AnimatorStates, ColourGoesToTheGraphicElseToAPrivateMaterial) {
    const auto shared = Material::Create({1, 1, 1, 1});
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    for (GameObject* g : {&a, &b}) {
        auto& r = g->AddComponent<MeshRenderer>();
        r.material = shared;
    }
    auto& anim = a.AddComponent<Animator>();
    anim.AddState(Clip("Flash", 1, false, {"", Prop::Color, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}}}));
    // Starting at 0.5 blends the two keys evenly, (1,0,0,1) and (0,0,1,0) to (0.5,0,0.5,0.5), with
    // no frame run.
    anim.Play("Flash", 0.5f);
    auto* ra = a.GetComponent<MeshRenderer>();
    EXPECT_NE(ra->material, shared);
    EXPECT_EQ(ra->material->color, glm::vec4(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(shared->color, glm::vec4(1));
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->material, shared);
    // Compares addresses, since a second clone could hold equal values and go unnoticed.
    const Material* own = ra->material.get();
    anim.Play("Flash", 1);
    EXPECT_EQ(ra->material.get(), own);  // cloned once, not per write

    GameObject& label = GameObject::Create("Label");
    auto& text = label.AddComponent<Image>();
    auto& uiAnim = label.AddComponent<Animator>();
    uiAnim.AddState(Clip("Fade", 1, false, {"", Prop::Color, {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}}));
    uiAnim.Play("Fade", 1);
    EXPECT_FLOAT_EQ(text.color.a, 0);
}

TEST_F(AnimatorStates, UnscaledTimeRunsOnFrozenScreens) {
    GameObject& go = GameObject::Create("Finish Panel");
    auto& frozen = go.AddComponent<Animator>();
    AnimationTrack slide{"", Prop::Position, {{0, glm::vec4(0)}, {1, glm::vec4(10, 0, 0, 0)}}};
    frozen.AddState(Clip("In", 1, false, slide));
    GameObject& other = GameObject::Create("World");
    auto& scaled = other.AddComponent<Animator>();
    scaled.AddState(Clip("In", 1, false, slide));
    frozen.useUnscaledTime = true;
    frozen.Play("In");
    scaled.Play("In");
    // Three frames add 0.3 s of unscaled time, at 10 units per second x = 3; the scaled twin gets
    // no time and stays at 0.
    Time::timeScale = 0;
    Frames(3);
    EXPECT_NEAR(go.transform().localPosition().x, 3, 1e-4);
    EXPECT_EQ(other.transform().localPosition().x, 0);
}

TEST_F(AnimatorStates, UnknownStateKeepsTheCurrentOneAndAddingStatesKeepsItValid) {
    GameObject& go = GameObject::Create("Door");
    auto& anim = go.AddComponent<Animator>();
    anim.AddState(Clip("Open", 1, false, {"", Prop::Position, {{0, glm::vec4(0)}, {1, glm::vec4(1)}}}));
    anim.Play("Open");
    anim.Play("Missing");
    EXPECT_TRUE(anim.IsPlaying("Open"));
    // Many more states reallocate the list; the playing one must still be the same state.
    for (int i = 0; i < 50; ++i) anim.AddState(Clip("Extra", 1, false, {"", Prop::Position, {{0, glm::vec4(5)}}}));
    // One second brings Open to its last key, x = 1. Had playback slipped to an Extra state, x
    // would be 5.
    Frames(10);
    EXPECT_TRUE(anim.IsPlaying("Open"));
    EXPECT_NEAR(go.transform().localPosition().x, 1, 1e-5);
    // Stopping leaves no current state, reported as an empty name.
    anim.Stop();
    EXPECT_EQ(anim.currentState(), "");
}

}  // namespace
