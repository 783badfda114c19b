// The renderer draws from lists kept by activation hooks, never by walking the scene: the lists must always
// hold exactly the active components, through deactivation of parents, destroys and re-activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"

using namespace vx;

namespace {

std::set<MeshRenderer*> Registered() {
    const auto& list = RenderRegistry::meshRenderers();
    return {list.begin(), list.end()};
}

TEST(RenderRegistry, HoldsExactlyTheActiveRenderers) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    GameObject& road = GameObject::Create("Road");
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 12; ++i) {
        GameObject& seg = GameObject::Create("Segment", i < 6 ? &road.transform() : nullptr);
        all.push_back(&seg.AddComponent<MeshRenderer>());
    }
    EXPECT_EQ(Registered(), std::set<MeshRenderer*>(all.begin(), all.end()));
    EXPECT_EQ(RenderRegistry::meshRenderers().size(), 12u);

    road.SetActive(false);  // the six children go with it
    all[8]->gameObject().SetActive(false);
    Destroy(all[10]->gameObject());
    Engine::Frame();
    std::set<MeshRenderer*> expected{all[6], all[7], all[9], all[11]};
    EXPECT_EQ(Registered(), expected);
    EXPECT_EQ(RenderRegistry::meshRenderers().size(), 4u);

    road.SetActive(true);
    all[8]->gameObject().SetActive(true);
    all[8]->gameObject().SetActive(true);  // no double registration
    Destroy(*all[7]);                      // just the component
    Engine::Frame();
    expected = {all[0], all[1], all[2], all[3], all[4], all[5], all[6], all[8], all[9], all[11]};
    EXPECT_EQ(Registered(), expected);
    EXPECT_EQ(RenderRegistry::meshRenderers().size(), expected.size());
    for (std::size_t i = 0; i < RenderRegistry::meshRenderers().size(); ++i)
        EXPECT_EQ(RenderRegistry::meshRenderers()[i]->registryIndex, static_cast<int>(i));

    Engine::Shutdown();
    EXPECT_TRUE(RenderRegistry::meshRenderers().empty());
    EXPECT_TRUE(RenderRegistry::particleSystems().empty());
}

// Pooled objects built inactive and switched on during a run, more of them at once than ever before: the list
// already has room for them all.
TEST(RenderRegistry, KeepsRoomForEveryAttachedRendererActiveOrNot) {
    Engine::Init(std::make_unique<FixedStepClock>(0.02));
    GameObject& pool = GameObject::Create("Pool");
    pool.SetActive(false);
    std::vector<GameObject*> items;
    for (int i = 0; i < 40; ++i) {
        GameObject& item = GameObject::Create("Obstacle", &pool.transform());
        item.AddComponent<MeshRenderer>();
        items.push_back(&item);
    }
    GameObject::Create("Road").AddComponent<MeshRenderer>();
    Engine::Frame();
    ASSERT_EQ(RenderRegistry::meshRenderers().size(), 1u);
    const auto* room = RenderRegistry::meshRenderers().data();
    pool.SetActive(true);
    Engine::Frame();
    EXPECT_EQ(RenderRegistry::meshRenderers().size(), 41u);
    EXPECT_EQ(RenderRegistry::meshRenderers().data(), room) << "the list grew during the run";
    Engine::Shutdown();
}

}  // namespace
