/*
 * Builds the car models, cameras and light for showing cars inside menus instead of on a track. A
 * model is a copy of the car's catalogue template, reduced to its looks and stood on a lit plate,
 * and it is drawn through a slot's camera into a texture. The single-car path ties these together:
 * it sets up one slot and one stage, then hands back a callback that swaps the model on that stage
 * whenever another index is chosen.
 */
#include "scenes/CarPreviewBuilder.h"

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/TemplateLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "menus/ScrollRectSelection.h"
#include "scenes/CarBuilder.h"
#include "scenes/UiTheme.h"
#include "services/CarGroups.h"
#include "services/LevelSettings.h"

namespace vx {

namespace {

// Built on the first call and then shared, so each disc of each model reuses one cylinder and
// differs only in scale and material.
const std::shared_ptr<Mesh>& PlateMesh() {
    static const auto m = Mesh::Cylinder(48);
    return m;
}

// `top` is the height of the upper face, so the centre sits half a thickness lower: the rim with
// top -0.04 and thickness 0.12 is centred at -0.10 and ends at -0.16, exactly where the base
// begins.
GameObject& Disc(const char* name, Transform& parent, float diameter, float top, float thickness,
                 std::shared_ptr<Material> material) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition({0, top - thickness / 2, 0});
    go.transform().SetLocalScale({diameter, thickness, diameter});
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = PlateMesh();
    r.material = std::move(material);
    r.castShadows = false;
    return go;
}

// Leaves only what draws: a model in a menu must not drive, play engine sounds, join the physics world or take the
// race's single-instance places. Runs before the copy wakes, so none of it ever starts.
void StripToLooks(GameObject& go, bool keepShadow) {
    for (const auto& c : go.allComponents()) {
        Component* comp = c.get();
        const bool drives = dynamic_cast<Behaviour*>(comp) != nullptr;
        const bool physical =
            dynamic_cast<Collider*>(comp) || dynamic_cast<Rigidbody*>(comp) || dynamic_cast<HingeJoint*>(comp);
        const bool sounds = dynamic_cast<AudioSource*>(comp) != nullptr;
        const bool shadow = dynamic_cast<BlobShadow*>(comp) != nullptr;
        if (drives || physical || sounds || (shadow && !keepShadow)) Destroy(*comp);
    }
    // Parts of the car sit on child objects, so the same pass runs down the whole hierarchy.
    for (std::size_t i = 0; i < go.transform().childCount(); ++i)
        StripToLooks(go.transform().GetChild(i).gameObject(), keepShadow);
}

}  // namespace

// Returns the outer holder, which the caller may position freely; the turntable is a separate
// child, so turning it leaves that placement alone.
GameObject& CarPreviewBuilder::Model(const LevelSettings& car, Transform* parent, glm::vec4 accent, bool shadow) {
    // One build scope round the whole model: the car's components wait until it has been stripped.
    Scene::BeginBuild();
    GameObject& holder = GameObject::Create("Model " + car.carName, parent);
    GameObject& turntable = GameObject::Create(std::string(CarPreview::kTurntable), &holder.transform());
    Transform& t = turntable.transform();
    // A dark plate with a lit rim of the car's rarity, its top where the wheels stand.
    Disc("Plate", t, 5.6f, 0, 0.14f, Material::Create({0.16f, 0.18f, 0.25f, 1}));
    auto rim = Material::Create(accent);
    rim->emission = glm::vec3(accent) * 0.45f;
    Disc("Rim", t, 5.85f, -0.04f, 0.12f, rim);
    Disc("Base", t, 5.1f, -0.16f, 0.3f, Material::Create({0.08f, 0.09f, 0.13f, 1}));

    // Registration covers all cars at once, so a menu opened before the templates exist pays for
    // it only on the first model.
    if (!TemplateLibrary::Has(car.carTemplate)) CarBuilder::RegisterTemplates();
    if (const Template* tpl = TemplateLibrary::Get(car.carTemplate)) {
        GameObject& model = Instantiate(*tpl, &t);
        model.tag = "Untagged";
        StripToLooks(model, shadow);
    } else {
        Log::Error("car preview: no template \"{}\" for {}; the plate stays empty", car.carTemplate, car.carName);
    }
    // Both branches must reach this call, as it closes the scope opened at the top; stripping has
    // to be finished by then.
    Scene::EndBuild();
    return holder;
}

// The camera object is created without a parent and starts disabled. The slot keeps a plain
// pointer to the camera, while the texture is shared between the two.
CarPreview::Slot CarPreviewBuilder::Slot(const std::string& name, float fieldOfView) {
    GameObject& go = GameObject::Create(name);
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = fieldOfView;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 60;
    // Clear to nothing: the interface behind the picture shows round the car.
    cam.backgroundColor = {0, 0, 0, 0};
    cam.clearColor = true;
    cam.enabled = false;
    CarPreview::Slot slot;
    slot.camera = &cam;
    slot.texture = std::make_shared<RenderTexture>(64, 64);
    cam.targetTexture = slot.texture;
    return slot;
}

// The returned callback holds the preview and the stage by address, so it must not be called once
// either has been destroyed.
std::function<void(int)> CarPreviewBuilder::SingleCar(GameObject& owner, Image& image, std::vector<LevelSettings> cars,
                                                      glm::vec3 stagePosition, std::function<glm::vec4(int)> accent) {
    auto& preview = owner.AddComponent<CarPreview>();
    preview.cameraOffset = {0, 2.3f, -11.8f};
    preview.cameraEuler = {17, 0, 0};
    preview.slots.push_back(Slot(owner.name + "Camera", 28));
    auto& stage = GameObject::Create(owner.name + "Stage");
    stage.transform().SetPosition(stagePosition);
    stage.SetActive(false);
    preview.views.push_back({&image, &stage, nullptr, nullptr});
    CarPreview* view = &preview;
    // Held by shared pointer so that copies of the callback agree on the index on show. Starting
    // at -1 makes a first call with -1 do nothing, as the stage is already empty.
    auto shown = std::make_shared<int>(-1);
    return [view, &stage, cars = std::move(cars), accent = std::move(accent), shown](int car) {
        if (car == *shown) return;
        *shown = car;
        Transform& s = stage.transform();
        // Runs from the last child to the first, so removing one never shifts those still to be
        // visited.
        for (std::size_t i = s.childCount(); i-- > 0;) Destroy(s.GetChild(i).gameObject());
        CarPreview::View& v = view->views.front();
        // Both pointers lead into the old model, so they are cleared before the range check can
        // return early.
        v.turntable = nullptr;
        v.shadow = nullptr;
        // An index outside the list empties the stage: with 5 cars, both -1 and 5 leave no model.
        if (car < 0 || car >= static_cast<int>(cars.size())) return;
        GameObject& model = Model(cars[static_cast<std::size_t>(car)], &s, accent(car));
        // Where the garage stands its centred car, so the camera frames it the same.
        model.transform().SetLocalPosition({0, ScrollRectSelection::kCarFocusedY, 0});
        v.turntable = model.transform().Find(CarPreview::kTurntable);
        v.shadow = model.GetComponentInChildren<BlobShadow>(true);
    };
}

// Both counts act as upper bounds on the car index, so the higher one is tested first. With
// commonCount 10 and rareCount 16, cars 0 to 9 are common, 10 to 15 rare, and 16 onwards epic.
glm::vec4 CarPreviewBuilder::RarityColor(int car, const CarGroups& g) {
    if (car >= g.rareCount) return theme::kEpic;
    if (car >= g.commonCount) return theme::kRare;
    return theme::kCommon;
}

// Fog and ambient light are global render settings, so this changes them for everything drawn, not
// only the previews.
void CarPreviewBuilder::BuildLighting() {
    RenderSettings::fog = false;
    RenderSettings::ambientLight = {0.5f, 0.53f, 0.62f};
    auto& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({48, 28, 0});
    auto& light = sun.AddComponent<Light>();
    light.intensity = 1.1f;
}

}  // namespace vx
