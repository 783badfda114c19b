/*
 * Builds cars and fade overlays from the car catalogue and inspects the resulting object trees:
 * components, part names, sizes and starting states. The fixture registers the car templates and
 * holds an empty scene; a test then takes a template key from a catalogue entry, fetches the
 * template, instantiates it and looks at the parts. Where a test needs settings that are not in
 * the catalogue, it hands its own LevelSettings to CarBuilder::BuildCar directly. Frames are
 * stepped for the fade animation alone; the rest must hold as soon as the object is built.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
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

// The harness is set up by a member initialiser, so the empty scene exists before SetUp registers
// the templates and before a test instantiates into it.
class CarTemplates : public ::testing::Test {
protected:
    void SetUp() override { CarBuilder::RegisterTemplates(); }
    // The flag is static and would carry over into the next test. TearDown also runs after a
    // failed ASSERT, which a reset at the end of a test body would not.
    void TearDown() override { Application::useKeyboard = false; }
    SceneHarness harness = SceneHarness::Empty();
};

TEST_F(CarTemplates, EveryCatalogueCarIsADrivableModel) {
    const GameData& data = GameData::LoadDefault();
    // With an empty catalogue the loop below would check nothing and still pass.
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
        // Both controllers are on the car but just one is enabled; with useKeyboard false that is
        // the touch one.
        EXPECT_TRUE(touch->enabled());
        EXPECT_FALSE(keys->enabled());
        EXPECT_EQ(touch->engineType, car.engineType);

        // Four spinning wheels, the first two steering, shared by both controllers.
        ASSERT_EQ(touch->wheels.size(), 4u);
        ASSERT_EQ(touch->frontWheels.size(), 2u);
        // These compare pointers, so the steering wheels must be the very objects at entries 0 and
        // 1 of the wheel list, and the order of that list matters.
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
        // A trigger volume reports overlaps through OnTriggerEnter and does not push what it
        // meets.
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
    // Set before Instantiate: no frame is stepped here, so the choice of controller must already
    // be made when the car is returned.
    Application::useKeyboard = true;
    const GameData& data = GameData::LoadDefault();
    GameObject& go = Instantiate(*TemplateLibrary::Get(data.cars.front().carTemplate));
    EXPECT_FALSE(go.GetComponent<CarControllerMobile>()->enabled());
    EXPECT_TRUE(go.GetComponent<CarControllerKeyboard>()->enabled());
}

TEST_F(CarTemplates, RaritiesHaveTheirOwnSilhouettes) {
    const GameData& data = GameData::LoadDefault();
    // The counts are running ends into data.cars, not group sizes. With counts of 4, 7 and 9, cars
    // 0 to 3 would be common, 4 to 6 rare, and 7 and 8 epic.
    const CarGroups& g = data.groups;
    ASSERT_GT(g.commonCount, 0);
    // Keeps the wing loop for the epic cars from running over an empty range and passing without a
    // check.
    ASSERT_GT(g.epicCount, g.rareCount);
    const auto build = [&](int index) -> GameObject& {
        return Instantiate(*TemplateLibrary::Get(data.cars[static_cast<size_t>(index)].carTemplate));
    };
    // Every epic car carries a rear wing; no common car does.
    for (int i = g.rareCount; i < g.epicCount; ++i) EXPECT_NE(build(i).transform().FindDeep("Wing"), nullptr) << i;
    for (int i = 0; i < g.commonCount; ++i) EXPECT_EQ(build(i).transform().FindDeep("Wing"), nullptr) << i;
    // Rare and epic cars sit lower than the common ones.
    const auto height = [&](int i) { return build(i).GetComponent<BoxCollider>()->size.y; };
    // Starting value for the minimum; the first common car lower than 10 units replaces it.
    float lowestCommon = 10;
    for (int i = 0; i < g.commonCount; ++i) lowestCommon = std::min(lowestCommon, height(i));
    // Starts at commonCount, so rare and epic cars are both covered, and comparing with the lowest
    // common car puts them strictly below the whole common group.
    for (int i = g.commonCount; i < g.epicCount; ++i) EXPECT_LT(height(i), lowestCommon) << i;
}

// What a car is made of, paint aside: every part's name, place and size.
std::multiset<std::string> Shape(GameObject& car) {
    // A multiset keeps repeated lines, so a car with three identical parts differs from one with
    // four. Its sorted order makes the order of the children irrelevant.
    std::multiset<std::string> parts;
    // A std::function, because the lambda has to call itself by name for the children.
    const std::function<void(Transform&)> walk = [&](Transform& t) {
        if (t.gameObject().GetComponent<MeshRenderer>()) {
            // Local values, relative to the parent: moving a parent changes the parent's line but
            // not those of its children. Rotation is left out.
            const glm::vec3 p = t.localPosition(), s = t.localScale();
            char line[160];
            // Two decimals hide tiny differences: 1.231 and 1.234 both print as 1.23 and count as
            // the same shape.
            std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f %.2f %.2f %.2f", t.gameObject().name.c_str(), p.x, p.y,
                          p.z, s.x, s.y, s.z);
            parts.insert(line);
        }
        // Runs for objects without a MeshRenderer too, so parts below an empty grouping object are
        // still found.
        for (std::size_t i = 0; i < t.childCount(); ++i) walk(t.GetChild(i));
    };
    walk(car.transform());
    return parts;
}

TEST_F(CarTemplates, EveryCarLooksLikeADifferentCarNotOnlyInPaint) {
    const GameData& data = GameData::LoadDefault();
    // Filled in catalogue order, so an index here is also the index of the car's name in the
    // failure message.
    std::vector<std::multiset<std::string>> shapes;
    for (const LevelSettings& car : data.cars)
        shapes.push_back(Shape(Instantiate(*TemplateLibrary::Get(car.carTemplate))));
    // Starting b at a + 1 meets each pair once and never compares a car with itself; four cars
    // give six comparisons.
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b)
            EXPECT_NE(shapes[a], shapes[b])
                << data.cars[a].carName << " and " << data.cars[b].carName << " differ only in paint";
}

TEST_F(CarTemplates, TheModelIsBuiltFromTheCataloguesLook) {
    const GameData& data = GameData::LoadDefault();
    for (std::size_t i = 0; i < data.cars.size(); ++i) {
        const LevelSettings& car = data.cars[i];
        SCOPED_TRACE(car.carName);
        GameObject& go = Instantiate(*TemplateLibrary::Get(car.carTemplate));
        const auto* box = go.GetComponent<BoxCollider>();
        EXPECT_NEAR(box->size.z, car.look.length, 1e-4f);
        EXPECT_NEAR(box->size.x, car.look.width, 1e-4f);
        // The box reaches from the ground clearance to the roof: a ride of 0.3, a body of 0.6 and
        // a cabin of 0.5 would give 1.4.
        EXPECT_NEAR(box->size.y, car.look.ride + car.look.bodyHeight + car.look.cabinHeight, 1e-4f);
        const auto* body = go.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
        EXPECT_NEAR(body->material->color.r, car.look.paint.r, 1e-4f);
        EXPECT_NEAR(body->material->color.g, car.look.paint.g, 1e-4f);
    }
    // A changed look changes the car the race builds.
    LevelSettings longer = data.cars[0];
    // A copy, so the catalogue entry keeps its own length and can serve as the base of the
    // expected value below.
    longer.look.length += 0.5f;
    longer.look.details = {"Wing"};
    // Built straight from the edited settings; the template in the library was registered from the
    // catalogue and would not show the edit.
    GameObject& go = CarBuilder::BuildCar(longer, 0, nullptr);
    EXPECT_NEAR(go.GetComponent<BoxCollider>()->size.z, data.cars[0].look.length + 0.5f, 1e-4f);
    EXPECT_NE(go.transform().FindDeep("Wing"), nullptr);
    // The detail list was replaced, not extended, so a spoiler from the catalogue's own list must
    // not appear.
    EXPECT_EQ(go.transform().FindDeep("Spoiler"), nullptr);
}

TEST_F(CarTemplates, EveryDetailBuildsItsPart) {
    // The part each detail adds, by name.
    const std::map<std::string_view, const char*> kPart = {
        {"RoofSpoiler", "Spoiler"},
        {"Ducktail", "Spoiler"},
        {"Wing", "Wing"},
        {"Stripes", "Stripe"},
        {"Scoop", "Scoop"},
        {"Louvres", "Louvre"},
        {"RoofRails", "RoofRail"},
        {"SpareWheel", "SpareWheel"},
        {"Bed", "Bed"},
        {"Bullbar", "Bullbar"},
        {"Snorkel", "Snorkel"},
        {"RoofLights", "RoofLamp"},
        {"LightBar", "LightBar"},
        {"SidePipes", "SidePipe"},
        {"RoofRack", "Rack"},
        {"Antenna", "Antenna"},
        {"Fins", "Fin"},
        {"Intakes", "Intake"},
        {"RallyLights", "RallyLight"},
        {"Number", "Roundel"},
        {"TwoTone", "LowerBody"},
        {"SurfRack", "Surfboard"},
        {"SkiRack", "Ski"},
        {"Curtains", "Curtain"},
        {"Blower", "Blower"},
        {"Underglow", "Underglow"},
    };
    const GameData& data = GameData::LoadDefault();
    // Walks the builder's list rather than the map, so a detail added there without an entry in
    // kPart fails here instead of going untested.
    for (std::string_view detail : kCarDetails) {
        SCOPED_TRACE(std::string(detail));
        ASSERT_TRUE(kPart.count(detail)) << "no part named for this detail";
        // Starts afresh from the first car for each detail and swaps in a list of one, so no other
        // detail can supply the part.
        LevelSettings car = data.cars[0];
        car.look.details = {std::string(detail)};
        GameObject& go = CarBuilder::BuildCar(car, 0, nullptr);
        EXPECT_NE(go.transform().FindDeep(kPart.at(detail)), nullptr);
    }
}

TEST_F(CarTemplates, UnknownCarStillGetsAModel) {
    LevelSettings car;
    car.carName = "Prototype";
    // Default settings and an index far outside the catalogue must still give a body and four
    // wheels.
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
        // These point into the animator's own list of states, so they are good only while the
        // overlay exists.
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
    // The clip lasts 1 second, so these 60 steps must cover at least that much time; the 30 steps
    // below do the same for the half-second clip.
    harness.Step(60);
    EXPECT_NEAR(img->color.a, 1.f, 1e-4f);
    anim->Play("FadeOut");
    harness.Step(30);
    EXPECT_NEAR(img->color.a, 0.f, 1e-4f);
}

}  // namespace
}  // namespace vx::test
