// The garage's 3D car views: models made from the very templates the races build their cars from, drawn by a few
// cameras that serve only the cards in sight, turning while they show; and every car of the catalogue looks like a
// car of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "engine/TemplateLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "garage_fixture.h"
#include "menus/CarPreview.h"
#include "run/CarControllerMobile.h"

namespace vx::test {
namespace {

CarPreview& Preview() { return *Garage().GetComponent<CarPreview>(); }

// The car inside a garage model: the turntable's child that is not part of the plate.
GameObject* CarIn(GameObject& model) {
    Transform* turntable = model.transform().Find(CarPreview::kTurntable);
    if (!turntable) return nullptr;
    for (std::size_t i = 0; i < turntable->childCount(); ++i) {
        GameObject& c = turntable->GetChild(i).gameObject();
        if (c.name != "Plate" && c.name != "Rim" && c.name != "Base") return &c;
    }
    return nullptr;
}

template <class T>
int CountIn(GameObject& root) {
    std::vector<T*> found;
    root.GetComponentsInChildren<T>(found, true);
    return static_cast<int>(found.size());
}

TEST(GaragePreview, ModelsAreTheRaceCarsWithNothingThatDrives) {
    MenuScene m("Cars");
    EXPECT_EQ(CarControllerMobile::instance, nullptr) << "no garage model takes the race car's place";
    for (int i = 0; i < CarCount(); ++i) {
        GameObject* car = CarIn(*Garage().vehicles[i]);
        ASSERT_NE(car, nullptr) << i;
        EXPECT_EQ(car->name, Data().cars[i].carName);
        EXPECT_EQ(CountIn<Behaviour>(*car), 0) << i;
        EXPECT_EQ(CountIn<Collider>(*car) + CountIn<Rigidbody>(*car), 0) << i;
        EXPECT_EQ(CountIn<AudioSource>(*car), 0) << i;
    }
    // The same parts as the car a race builds from the template.
    const LevelSettings& car = Data().cars[13];
    GameObject& raced = Instantiate(*TemplateLibrary::Get(car.carTemplate));
    EXPECT_EQ(CountIn<MeshRenderer>(*CarIn(*Garage().vehicles[13])), CountIn<MeshRenderer>(raced));
    EXPECT_GT(CountIn<MeshRenderer>(raced), 20);
}

TEST(GaragePreview, OnlyTheCardsInSightAreDrawnAndTheirCarsTurn) {
    MenuScene m("Cars", {.prefs = [] { PlayerPrefs::SetInt(keys::kCurrentCar, 3); }});
    CarPreview& p = Preview();
    m.harness.Step();
    EXPECT_EQ(p.showingCount(), 1);
    EXPECT_TRUE(p.Showing(3));
    for (int i : {0, 2, 4, 10})
        EXPECT_FALSE(p.views[i].stage->activeSelf()) << "stage " << i << " is off while its card is out of sight";
    EXPECT_TRUE(p.views[3].stage->activeSelf());
    // The card shows its camera's texture, one texel per screen pixel.
    const auto& slot = p.slots[p.SlotOf(3)];
    const Image& image = *p.views[3].image;
    EXPECT_TRUE(image.enabled);
    EXPECT_EQ(image.sprite, slot.texture);
    EXPECT_TRUE(slot.camera->enabled);
    EXPECT_EQ(slot.texture->width,
              static_cast<int>(std::lround(image.GetComponent<RectTransform>()->screenRect().width)));

    const glm::quat before = p.views[3].turntable->localRotation();
    const glm::quat away = p.views[8].turntable->localRotation();
    m.harness.Step(10);
    EXPECT_GT(std::abs(glm::angle(p.views[3].turntable->localRotation() * glm::inverse(before))), 0.05f);
    EXPECT_EQ(p.views[8].turntable->localRotation(), away);

    // Between two cards both are drawn; once the strip arrives the one left behind is switched off.
    m.harness.Tap("rightButton");
    m.harness.Step(3);
    EXPECT_EQ(p.showingCount(), 2);
    EXPECT_TRUE(p.Showing(3) && p.Showing(4));
    ASSERT_TRUE(Arrive(m, 4));
    m.harness.Step();
    EXPECT_EQ(p.showingCount(), 1);
    EXPECT_TRUE(p.Showing(4));
    EXPECT_FALSE(p.views[3].stage->activeSelf());
    EXPECT_FALSE(p.views[3].image->enabled);
}

TEST(GaragePreview, EveryCarOfTheCatalogueLooksLikeACarOfItsOwn) {
    MenuScene m("Cars");
    // A car's look: the shape of its body and cabin and the colours of its paint, trim and roof.
    std::map<std::string, int> seen;
    for (int i = 0; i < CarCount(); ++i) {
        GameObject* car = CarIn(*Garage().vehicles[i]);
        ASSERT_NE(car, nullptr);
        std::ostringstream look;
        look.precision(3);
        for (const char* part : {"Body", "Cabin", "Roof"}) {
            Transform* t = car->transform().Find(part);
            ASSERT_NE(t, nullptr) << Data().cars[i].carName << " has no " << part;
            const glm::vec3 s = t->localScale();
            const glm::vec4 c = t->gameObject().GetComponent<MeshRenderer>()->material->color;
            look << part << ' ' << s.x << ' ' << s.y << ' ' << s.z << ' ' << c.r << ' ' << c.g << ' ' << c.b << ';';
        }
        const auto [it, fresh] = seen.emplace(look.str(), i);
        EXPECT_TRUE(fresh) << Data().cars[i].carName << " looks exactly like " << Data().cars[it->second].carName;
    }
}

}  // namespace
}  // namespace vx::test
