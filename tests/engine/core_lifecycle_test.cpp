// Life cycle, frame order, activation, destroy and scenes of the engine core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

using namespace vx;

namespace {

// Shared by all recorders and kept outside them, so entries outlive the components that wrote
// them. Tests clear it between steps to compare just the calls of one step.
std::vector<std::string> journal;

// Writes each callback as the id and the callback's name. On a live object Awake and OnEnable run
// inside AddComponent, so an id assigned afterwards shows only in later entries; those first two
// still say "r".
class Recorder : public Behaviour {
public:
    std::string id = "r";
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

class RoutineRecorder : public Behaviour {
public:
    // Start waits for the first frame, so adding the component writes nothing yet.
    void Start() override { StartCoroutine(Tick()); }
    Routine Tick() {
        // Never returns by itself; the routine ends only when it is stopped from outside.
        for (;;) {
            journal.push_back("routine");
            co_await NextFrame{};
        }
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // A frame of 0.02 s holds exactly one fixed step, which lets tests list the calls of a
        // frame exactly.
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        SceneManager::ClearRegistry();
    }
    void TearDown() override { Engine::Shutdown(); }
};

TEST_F(EngineTest, FrameRunsPhasesInOrderAndStartsBeforeFirstUpdate) {
    Scene::BeginBuild();
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>();
    go.AddComponent<RoutineRecorder>();
    // Nothing wakes while the build is open.
    EXPECT_TRUE(journal.empty());
    Scene::EndBuild();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    Engine::Frame();
    // The routine started in Start ran at once up to its first wait.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "routine", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    journal.clear();
    // From the second frame on, the waiting routine resumes between Update and LateUpdate.
    Engine::Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "routine", "r.LateUpdate"}));
}

TEST_F(EngineTest, NoFixedStepsWhileTimeScaleIsZero) {
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>();
    // Gets Start and the first updates out of the way before time is stopped.
    Engine::Frame();
    journal.clear();
    Time::timeScale = 0;
    Engine::Frame();
    Engine::Frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 2);
    Time::timeScale = 1;
    journal.clear();
    // Exactly one step: the frozen frames left no backlog to catch up on.
    Engine::Frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 1);
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    // Replaces the engine from SetUp to get longer frames. One frame of 0.05 s holds two and a
    // half fixed steps of 0.02 s, so the remainder must carry over for four frames to give 10.
    Engine::Shutdown();
    Engine::Init(std::make_unique<FixedStepClock>(0.05));
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>();
    for (int i = 0; i < 4; ++i) Engine::Frame();  // 0.2 s of frames
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.FixedUpdate"), 10);
}

TEST_F(EngineTest, DeactivationDisablesStopsRoutinesAndReactivationDoesNotAwakeAgain) {
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.transform());
    auto& r = child.AddComponent<Recorder>();
    r.id = "c";
    child.AddComponent<RoutineRecorder>();
    Engine::Frame();
    journal.clear();
    // Only the parent's own flag changes; the child is switched off through the hierarchy and
    // keeps its activeSelf.
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_EQ(RoutineScheduler::CountFor(child.GetComponent<RoutineRecorder>()), 0u);
    journal.clear();
    Engine::Frame();
    EXPECT_TRUE(journal.empty());
    // Find passes over inactive objects, even though the child still exists.
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    parent.SetActive(true);
    // The exact match also shows that the routine is not resumed: it was started in Start, which
    // does not run again.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(EngineTest, ObjectsCreatedInactiveAwakeOnFirstActivation) {
    Scene::BeginBuild();
    auto& go = GameObject::Create("Hidden");
    go.AddComponent<Recorder>();
    // Switched off before the build closes, so EndBuild has nothing to wake here.
    go.SetActive(false);
    Scene::EndBuild();
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrame) {
    // Forgets the victim after one Destroy, since the pointer dangles once the frame has ended.
    struct Killer : Behaviour {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim) Destroy(*victim);
            victim = nullptr;
        }
    };
    auto& victim = GameObject::Create("Victim");
    auto& r = victim.AddComponent<Recorder>();
    r.id = "v";
    GameObject::Create("Child", &victim.transform()).AddComponent<Recorder>().id = "vc";
    auto& killer = GameObject::Create("Killer").AddComponent<Killer>();
    Engine::Frame();
    journal.clear();
    // Set only after a first full frame, so the victim has started and the journal holds just the
    // frame of its destruction.
    killer.victim = &victim;
    Engine::Frame();
    // The victim still ran its LateUpdate this frame; it was torn down afterwards with its child.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "v.LateUpdate"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "v.OnDestroy"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "vc.OnDestroy"), journal.end());
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    // Only the killer's object is left.
    EXPECT_EQ(Scene::Active().ObjectCount(), 1u);
}

TEST_F(EngineTest, SceneLoadsReplaceObjectsButKeepPersistentOnes) {
    SceneManager::Register("One", [](Scene&) {
        GameObject::Create("InOne").AddComponent<Recorder>().id = "one";
        auto& keep = GameObject::Create("Keeper");
        keep.AddComponent<Recorder>().id = "keep";
        DontDestroyOnLoad(keep);
    });
    SceneManager::Register("Two", [](Scene&) { GameObject::Create("InTwo"); });
    // LoadNow switches scenes at once, while LoadScene below only files a request that the next
    // frame carries out at its end.
    ASSERT_TRUE(SceneManager::LoadNow("One"));
    Engine::Frame();
    SceneManager::LoadScene("Two");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One");  // not before the end of the frame
    Engine::Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    EXPECT_EQ(GameObject::Find("InOne"), nullptr);
    EXPECT_NE(GameObject::Find("InTwo"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "one.OnDestroy"), journal.end());
    // The journal has not been cleared since the first load, so this covers the keeper's whole
    // life: it was carried over, not destroyed and built again.
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "keep.OnDestroy"), journal.end());
}

TEST_F(EngineTest, BackgroundLoadCompletesAFewFramesLater) {
    SceneManager::Register("Next", [](Scene&) { GameObject::Create("InNext"); });
    const AsyncOperation& op = SceneManager::LoadSceneAsync("Next");
    int frames = 0;
    // The limit of 20 frames makes a load that never completes fail the test instead of hanging
    // it.
    while (!op.isDone && frames < 20) {
        Engine::Frame();
        ++frames;
    }
    EXPECT_TRUE(op.isDone);
    // The load must not finish within the first frame, which would make it no different from
    // LoadScene.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");
}

TEST_F(EngineTest, TemplatesWakeAfterTheWholeCopyIsBuilt) {
    // It is added before the wheel exists, so an Awake run straight from AddComponent would find
    // no child and leave sawChild false.
    struct NeedsChild : Behaviour {
        bool sawChild = false;
        void Awake() override { sawChild = transform().Find("Wheel") != nullptr; }
    };
    Template car{"Car", [](Transform* parent) -> GameObject& {
                     auto& root = GameObject::Create("Car", parent);
                     root.AddComponent<NeedsChild>();
                     GameObject::Create("Wheel", &root.transform());
                     return root;
                 }};
    auto& a = Instantiate(car);
    // The quaternion takes w first, so this is no rotation. The wheel sits at its parent's origin
    // and therefore ends up at the same world position, with z = 3.
    auto& b = Instantiate(car, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(a.GetComponent<NeedsChild>()->sawChild);
    EXPECT_NE(&a, &b);
    EXPECT_FLOAT_EQ(b.transform().position().y, 2);
    ASSERT_NE(b.transform().Find("Wheel"), nullptr);
    EXPECT_FLOAT_EQ(b.transform().Find("Wheel")->position().z, 3);
}

TEST_F(EngineTest, TagsAndFinding) {
    auto& a = GameObject::Create("Road");
    a.tag = "MainRoad";
    auto& b = GameObject::Create("Coin1");
    b.tag = "Coin";
    GameObject::Create("Coin2").tag = "Coin";
    EXPECT_EQ(GameObject::FindWithTag("MainRoad"), &a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin").size(), 2u);
    // Tag searches leave out inactive objects, so the count drops from 2 to 1.
    b.SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin").size(), 1u);
    EXPECT_TRUE(a.CompareTag("MainRoad"));
}

}  // namespace
