// Retiring components: each destroyed behaviour gets its disable and destroy hooks once and leaves the update order
// of the others as it was, and unloading a scene costs in proportion to its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

using namespace vx;

namespace {

struct Tally {
    int disabled = 0, destroyed = 0;
    std::vector<int> updates;
};
Tally tally;

class Counted : public Behaviour {
public:
    int id = 0;
    void Update() override { tally.updates.push_back(id); }
    void OnDisable() override { ++tally.disabled; }
    void OnDestroy() override { ++tally.destroyed; }
};

class SceneTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        tally = {};
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        SceneManager::ClearRegistry();
    }
    void TearDown() override { Engine::Shutdown(); }

    static std::vector<GameObject*> Make(int from, int count) {
        std::vector<GameObject*> made;
        for (int i = from; i < from + count; ++i) {
            auto& go = GameObject::Create("C" + std::to_string(i));
            go.AddComponent<Counted>().id = i;
            made.push_back(&go);
        }
        return made;
    }
    // Destroy takes effect at the end of the frame; the updates of the frame after it.
    static std::vector<int> UpdatesAfterTheRemovals() {
        Engine::Frame();
        tally.updates.clear();
        Engine::Frame();
        return tally.updates;
    }
};

TEST_F(SceneTeardown, DestroyedBehavioursLeaveTheOthersInOrder) {
    std::vector<GameObject*> objects = Make(0, 6);
    Engine::Frame();
    // A whole object, a component alone, and one that is new this frame.
    Destroy(*objects[1]);
    Destroy(*objects[4]->GetComponent<Counted>());
    GameObject* fresh = Make(6, 1)[0];
    Destroy(*fresh);
    EXPECT_EQ(UpdatesAfterTheRemovals(), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(tally.disabled, 3);
    EXPECT_EQ(tally.destroyed, 3);
    // Added after the removals: still last, and removable in turn.
    GameObject* late = Make(7, 2)[0];
    EXPECT_EQ(UpdatesAfterTheRemovals(), (std::vector<int>{0, 2, 3, 5, 7, 8}));
    Destroy(*objects[0]);
    Destroy(*late);
    EXPECT_EQ(UpdatesAfterTheRemovals(), (std::vector<int>{2, 3, 5, 8}));
    // The persistent scene takes one over with its place in the order there.
    DontDestroyOnLoad(*objects[3]);
    EXPECT_EQ(UpdatesAfterTheRemovals(), (std::vector<int>{3, 2, 5, 8}));
    Destroy(*objects[3]);
    EXPECT_EQ(UpdatesAfterTheRemovals(), (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(tally.destroyed, 6);
}

// The seconds that unloading a scene of n started behaviours takes (the least of three tries).
double UnloadSeconds(int n) {
    double best = 1e9;
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (int i = 0; i < n; ++i) GameObject::Create("C").AddComponent<Counted>();
        Engine::Frame();
        const auto start = std::chrono::steady_clock::now();
        Scene::Active().UnloadAll();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Eight times the objects cost about eight times as long (a search per removed behaviour made it sixty-four).
TEST_F(SceneTeardown, UnloadingScalesWithTheScene) {
    const double small = UnloadSeconds(4000);
    const double large = UnloadSeconds(32000);
    EXPECT_EQ(tally.destroyed, 3 * (4000 + 32000));
    std::printf("unloading 32000 behaviours takes %.1f times as long as 4000\n", large / small);
    EXPECT_LT(large / small, 24) << small << " s for 4000, " << large << " s for 32000";
}

}  // namespace
