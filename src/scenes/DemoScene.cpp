/*
 * Builds a small test scene: fogged, lit primitives in the world and a canvas with a button that
 * counts its clicks. Two small behaviours bring it to life, one turning its object every frame and
 * one keeping the count, playing the sound and updating the label. The scene function creates the
 * objects first and then connects them by plain pointers and a click handler.
 */
#include "scenes/DemoScene.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "scenes/UiBuilder.h"

namespace vx {

namespace {

// Spins its object so that every frame differs from the last.
class Spinner : public Behaviour {
public:
    // The default is a turn about the y axis every 8 seconds; the ring replaces it with 90 degrees
    // about z, a turn every 4 seconds.
    glm::vec3 degreesPerSecond{0, 45, 0};
    // Scaling by the frame's length keeps the speed independent of the frame rate: a frame of 0.02
    // s turns the default spinner by 0.9 degrees.
    void Update() override { transform().Rotate(degreesPerSecond * Time::deltaTime); }
};

// Counts the clicks of the demo button and shows them.
class ClickCounter : public Behaviour {
public:
    // Set by the scene function after the component is added. A null label, source or clip only
    // skips its own effect; the click is still counted.
    Text* label = nullptr;
    AudioSource* source = nullptr;
    AudioClipPtr clip;
    int clicks = 0;
    char buffer[32] = {};
    void Clicked() {
        ++clicks;
        if (source && clip) source->PlayOneShot(clip, 1);
        // The longest int takes 11 characters, so the text needs at most 20 bytes with its
        // terminator and fits the buffer.
        std::snprintf(buffer, sizeof buffer, "CLICKS: %d", clicks);
        if (label) label->SetText(buffer);
    }
};

GameObject& Solid(const char* name, std::shared_ptr<Mesh> mesh, glm::vec4 color, glm::vec3 pos, glm::vec3 scale) {
    auto& go = GameObject::Create(name);
    go.transform().SetPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = Material::Create(color);
    return go;
}

}  // namespace

void BuildDemoScene(Scene&) {
    RenderSettings::ambientLight = {0.42f, 0.45f, 0.55f};
    RenderSettings::fog = true;
    // The same colour as the camera's background, so that distant ground fades into the sky
    // instead of ending in a visible edge.
    RenderSettings::fogColor = {0.62f, 0.74f, 0.9f};
    RenderSettings::fogStart = 20;
    RenderSettings::fogEnd = 90;

    auto& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 6, 14});
    // The half turn makes the camera face -z, towards the shapes. Tilted down by 18 degrees, its
    // line of sight drops about 4.5 units over the 14 to the origin and passes there at a height
    // near 1.5, level with the shapes.
    cam.transform().SetEulerAngles({18, 180, 0});
    auto& camera = cam.AddComponent<Camera>();
    camera.backgroundColor = {0.62f, 0.74f, 0.9f, 1};

    auto& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({50, 150, 0});
    sun.AddComponent<Light>();

    Solid("Ground", Mesh::Plane(8), {0.36f, 0.55f, 0.32f, 1}, {0, 0, 0}, {60, 1, 60});
    auto& cube = Solid("Cube", Mesh::Box(), {0.9f, 0.3f, 0.25f, 1}, {-3, 1.2f, 0}, {2, 2, 2});
    cube.AddComponent<Spinner>();
    cube.AddComponent<BlobShadow>().size = 3.5f;
    auto& ring = Solid("Ring", Mesh::Torus(), {0.95f, 0.8f, 0.2f, 1}, {0, 1.6f, 0}, {2.4f, 2.4f, 2.4f});
    ring.AddComponent<Spinner>().degreesPerSecond = {0, 0, 90};
    Solid("Cone", Mesh::Cone(24), {0.25f, 0.5f, 0.95f, 1}, {3, 1, 0}, {1.8f, 2, 1.8f});
    auto& ball = Solid("Ball", Mesh::Sphere(24), {0.9f, 0.9f, 0.95f, 1}, {1.5f, 6, 3}, {1, 1, 1});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.AddComponent<Rigidbody>();
    auto& floor = GameObject::Create("Floor");
    floor.AddComponent<BoxCollider>().size = {60, 0.2f, 60};
    // The visible ground has no collider, so this box catches the ball. It is 0.2 thick and
    // centred at -0.1, which puts its top at y = 0, exactly on the ground.
    floor.transform().SetPosition({0, -0.1f, 0});
    auto& smoke = GameObject::Create("Smoke");
    smoke.transform().SetPosition({-3, 2.5f, 0});
    smoke.transform().SetEulerAngles({-90, 0, 0});
    auto& ps = smoke.AddComponent<ParticleSystem>();
    ps.startColor = {0.85f, 0.85f, 0.9f, 0.8f};
    ps.startSpeed = 1.5f;

    auto& canvasGo = GameObject::Create("Canvas");
    canvasGo.AddComponent<Canvas>();
    canvasGo.AddComponent<RectTransform>();
    using U = UiBuilder;
    Transform* ui = &canvasGo.transform();
    U::Value("Title", ui, {0.5f, 1}, {0, -160}, {1000, 140}, "VRELLIX ENGINE DEMO", 80, theme::kWhite, true,
             TextAnchor::MiddleCenter, {0, 0, 0, 0.6f});

    auto& button = U::Create("playSoundButton", ui, {0.5f, 0}, {0, 260}, {620, 180});
    U::Fill(button, {0.98f, 0.62f, 0.12f, 1}, 40, true);
    U::Value("Label", &button.transform(), {0.5f, 0.5f}, {0, 0}, {600, 160}, "PLAY A SOUND", 64, theme::kWhite, true,
             TextAnchor::MiddleCenter, theme::kNoOutline);
    auto& countText = U::Value("clickText", ui, {0.5f, 0}, {0, 480}, {800, 100}, "CLICKS: 0", 56, theme::kWhite, false,
                               TextAnchor::MiddleCenter, theme::kNoOutline);

    // The counter sits on the button's own object, so the reference held by the click handler
    // lasts as long as the button does.
    auto& counter = button.AddComponent<ClickCounter>();
    counter.label = &countText;
    counter.source = &button.AddComponent<AudioSource>();
    counter.clip = AudioClip::Load("sounds/coin");
    U::OnClick(button, [&counter] { counter.Clicked(); });
}

}  // namespace vx
