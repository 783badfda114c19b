#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/TemplateLibrary.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/CarControllerKeyboard.h"
#include "run/CarControllerMobile.h"
#include "scenes/CarBuilder.h"
#include "services/GameData.h"
#include "support/SceneHarness.h"

namespace vx::test {
namespace {

class CarTemplates : public ::testing::Test {
protected:
    void SetUp() override { CarBuilder::RegisterTemplates(); }
    void TearDown() override { Application::useKeyboard = false; }
    SceneHarness harness = SceneHarness::Empty();
};

TEST_F(CarTemplates, EveryCatalogueCarIsADrivableModel) {
    const GameData& data = GameData::LoadDefault();
    ASSERT_FALSE(data.cars.empty());
    for (const LevelSettings& car : data.cars) {
        SCOPED_TRACE(car.carName);
        const Template* t = TemplateLibrary::Get(car.carTemplate);
        ASSERT_NE(t, nullptr);
        GameObject& go = Instantiate(*t);
        auto* touch = go.GetComponent<CarControllerMobile>();
        auto* keys = go.GetComponent<CarControllerKeyboard>();
        ASSERT_NE(touch, nullptr);
        ASSERT_NE(keys, nullptr);
        EXPECT_TRUE(touch->enabled());
        EXPECT_FALSE(keys->enabled());
        EXPECT_EQ(touch->engineType, car.engineType);

        // Four spinning wheels, the first two steering, shared by both controllers.
        ASSERT_EQ(touch->wheels.size(), 4u);
        ASSERT_EQ(touch->frontWheels.size(), 2u);
        EXPECT_EQ(touch->frontWheels[0], touch->wheels[0]);
        EXPECT_EQ(touch->frontWheels[1], touch->wheels[1]);
        EXPECT_EQ(keys->wheels, touch->wheels);
        EXPECT_GT(touch->wheels[0]->transform().localPosition().z, -3.f);
        EXPECT_LT(touch->wheels[0]->transform().localPosition().z, touch->wheels[2]->transform().localPosition().z)
            << "front wheels sit towards -z, ahead of the rear ones";

        // Effects start hidden: smokes until a spin or a winding map, flames until a shift, the bubble until a shield.
        ASSERT_EQ(touch->smokes.size(), 2u);
        for (GameObject* smoke : touch->smokes) {
            EXPECT_FALSE(smoke->activeSelf());
            EXPECT_NE(smoke->GetComponent<ParticleSystem>(), nullptr);
        }
        ASSERT_FALSE(touch->exhaustFlameFx.empty());
        for (GameObject* flame : touch->exhaustFlameFx) EXPECT_FALSE(flame->activeSelf());
        ASSERT_NE(touch->shieldEffect, nullptr);
        EXPECT_FALSE(touch->shieldEffect->activeSelf());

        auto* box = go.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_GT(box->size.z, 3.f);
        auto* body = go.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->useGravity);
        EXPECT_NE(go.GetComponent<BlobShadow>(), nullptr);
        EXPECT_NE(go.transform().FindDeep("TailLight"), nullptr);
        EXPECT_NE(go.transform().FindDeep("RearWindow"), nullptr);
        Destroy(go);
    }
}

TEST_F(CarTemplates, KeyboardPlayEnablesTheKeyboardController) {
    Application::useKeyboard = true;
    const GameData& data = GameData::LoadDefault();
    GameObject& go = Instantiate(*TemplateLibrary::Get(data.cars.front().carTemplate));
    EXPECT_FALSE(go.GetComponent<CarControllerMobile>()->enabled());
    EXPECT_TRUE(go.GetComponent<CarControllerKeyboard>()->enabled());
}

TEST_F(CarTemplates, RaritiesHaveTheirOwnSilhouettes) {
    const GameData& data = GameData::LoadDefault();
    const CarGroups& g = data.groups;
    ASSERT_GT(g.commonCount, 0);
    ASSERT_GT(g.epicCount, g.rareCount);
    const auto build = [&](int index) -> GameObject& {
        return Instantiate(*TemplateLibrary::Get(data.cars[static_cast<size_t>(index)].carTemplate));
    };
    // Every epic car carries a rear wing; no common car does.
    for (int i = g.rareCount; i < g.epicCount; ++i) EXPECT_NE(build(i).transform().FindDeep("Wing"), nullptr) << i;
    for (int i = 0; i < g.commonCount; ++i) EXPECT_EQ(build(i).transform().FindDeep("Wing"), nullptr) << i;
    // Rare and epic cars sit lower than the common ones.
    const auto height = [&](int i) { return build(i).GetComponent<BoxCollider>()->size.y; };
    float lowestCommon = 10;
    for (int i = 0; i < g.commonCount; ++i) lowestCommon = std::min(lowestCommon, height(i));
    for (int i = g.commonCount; i < g.epicCount; ++i) EXPECT_LT(height(i), lowestCommon) << i;
    // The catalogue's cars do not share one paint.
    std::set<std::tuple<float, float, float>> paints;
    for (int i = 0; i < g.epicCount; ++i) {
        const auto* r = build(i).transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
        paints.insert({r->material->color.r, r->material->color.g, r->material->color.b});
    }
    EXPECT_EQ(paints.size(), static_cast<size_t>(g.epicCount));
}

TEST_F(CarTemplates, UnknownCarStillGetsAModel) {
    LevelSettings car;
    car.carName = "Prototype";
    GameObject& go = CarBuilder::BuildCar(car, 999, nullptr);
    EXPECT_EQ(go.GetComponent<CarControllerMobile>()->wheels.size(), 4u);
    EXPECT_NE(go.transform().FindDeep("Body"), nullptr);
}

TEST_F(CarTemplates, FadeOverlayCoversAndUncoversInTheFaderTimes) {
    const GameData& data = GameData::LoadDefault();
    for (const LevelSettings& car : data.cars) {
        SCOPED_TRACE(car.carName);
        const Template* t = TemplateLibrary::Get(car.fadePanel);
        ASSERT_NE(t, nullptr);
        GameObject& go = Instantiate(*t);
        ASSERT_NE(go.GetComponent<RectTransform>(), nullptr);
        auto* anim = go.GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->useUnscaledTime);
        const AnimationClip* in = nullptr;
        const AnimationClip* out = nullptr;
        for (const AnimationClip& c : anim->states) {
            if (c.name == "FadeIn") in = &c;
            if (c.name == "FadeOut") out = &c;
        }
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_FLOAT_EQ(in->length, 1.f);
        EXPECT_FLOAT_EQ(out->length, 0.5f);
        auto* name = go.transform().Find("Name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->gameObject().GetComponent<Text>()->text(), car.carName);
        Destroy(go);
    }
}

TEST_F(CarTemplates, FadeInEndsOpaqueFadeOutEndsClear) {
    const GameData& data = GameData::LoadDefault();
    GameObject& go = Instantiate(*TemplateLibrary::Get(data.cars.front().fadePanel));
    auto* anim = go.GetComponent<Animator>();
    auto* img = go.GetComponent<Image>();
    anim->Play("FadeIn");
    harness.Step(60);
    EXPECT_NEAR(img->color.a, 1.f, 1e-4f);
    anim->Play("FadeOut");
    harness.Step(30);
    EXPECT_NEAR(img->color.a, 0.f, 1e-4f);
}

}  // namespace
}  // namespace vx::test
