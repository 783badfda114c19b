#include "scenes/SceneryBuilder.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "run/WaterUV.h"
#include "scenes/RaceSceneBuilder.h"
#include "scenes/TrackBuilder.h"
#include "scenes/props/Props.h"
#include "services/MapSettings.h"

namespace vx {

namespace {

glm::vec3 Rgb(const MapColor& c) { return {c.r, c.g, c.b}; }

struct SceneryArt {
    MapLook look;
    std::shared_ptr<Mesh> lit, glow, terrain, water;
};

// The still scenery of a map, made once while its look stays the same.
const SceneryArt& Art(Levels map, const MapLook& look) {
    static std::map<Levels, SceneryArt> cache;
    auto it = cache.find(map);
    if (it != cache.end() && it->second.look == look) return it->second;
    props::Layers out;
    props::Dice dice(props::Seed(LevelName(map), 1000));
    const props::Palette pal = props::PaletteOf(look);
    props::Context c{out, pal, dice, {}};
    const float distance = SceneryBuilder::FogEnd(look) * 0.62f;
    // The still ground on each side, from where the road's own roadside ends out to the horizon.
    for (float side : {1.f, -1.f}) {
        const props::GroundKind* g = props::FindGround(side > 0 ? look.left.ground : look.right.ground);
        if (!g) continue;
        // Land and water start a little inside the roadside's far edge, which winds on some maps; a drop into the
        // void starts well out, so that none of it lies under the road (where only the road would be seen).
        const float from = props::kEdge + (g->farLevel < -40 ? g->farFrom : std::max(0.f, g->farFrom - 25.f));
        props::MeshBuilder& m = g->farWater ? out.water : out.terrain;
        const float z = g->farLevel - 0.08f;
        m.Ground(side * from, side * 1600, -150, 1700, z, g->farColor(pal), g->farWater ? 16.f : 8.f);
    }
    for (const std::string& name : look.backdrop)
        if (const props::BackdropKind* kind = props::FindBackdrop(name)) kind->build(c, distance);
    SceneryArt art;
    art.look = look;
    if (!out.lit.empty()) art.lit = out.lit.Build();
    if (!out.glow.empty()) art.glow = out.glow.Build();
    if (!out.terrain.empty()) art.terrain = out.terrain.Build();
    if (!out.water.empty()) art.water = out.water.Build();
    return cache[map] = std::move(art);
}

// What drifts through the air: flakes that stream past the car as it drives, spawned ahead and carried towards
// the camera at about the car's speed.
void Weather(const MapLook& look) {
    if (look.weather == "Clear" || look.weather.empty()) return;
    auto& go = GameObject::Create("Weather");
    // Ahead of the car, facing back along the road (world +z), so the flakes come towards the camera; they melt
    // well before they reach it, where one flake would fill the screen.
    go.transform().SetPosition({0, 14, -120});
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.worldSpace = true;
    ps.loop = true;
    ps.spread = 0.08f;
    ps.emitBox = {70, 26, 10};
    ps.lifetime = 3.2f;
    ps.startSpeed = 30;
    ps.maxParticles = 260;
    ps.emissionRate = 80;
    if (look.weather == "Snow") {
        ps.startSize = ps.endSize = 0.45f;
        ps.startColor = {1, 1, 1, 0.95f};
        ps.endColor = {1, 1, 1, 0.8f};
        ps.gravity = {0.6f, -2.2f, 0};
    } else if (look.weather == "Ash") {
        ps.startSize = 0.26f;
        ps.endSize = 0.18f;
        ps.startColor = {0.35f, 0.33f, 0.3f, 0.9f};
        ps.endColor = {0.5f, 0.46f, 0.4f, 0.4f};
        ps.gravity = {-0.8f, -0.9f, 0};
        ps.maxParticles = 120;
        ps.emissionRate = 38;
    } else {
        // Sea spray blown in from the waves on the left.
        go.transform().SetPosition({30, 3, -110});
        ps.emitBox = {30, 5, 10};
        ps.startSize = 0.5f;
        ps.endSize = 1.4f;
        ps.startColor = {1, 1, 1, 0.5f};
        ps.endColor = {1, 1, 1, 0};
        ps.gravity = {-3, 0.4f, 0};
        ps.maxParticles = 110;
        ps.emissionRate = 34;
    }
    go.transform().SetEulerAngles({0, 0, 0});
}

MeshRenderer* Show(Transform& parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                   const std::shared_ptr<Material>& material) {
    if (!mesh) return nullptr;
    auto& go = GameObject::Create(name, &parent);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = material;
    r.castShadows = false;
    return &r;
}

}  // namespace

float SceneryBuilder::FogEnd(const MapLook& look) {
    return look.fogDensity > 0 ? std::clamp(3.0f / look.fogDensity, 150.0f, 900.0f) : 900.0f;
}

void SceneryBuilder::Build(const MapSettings& map) {
    const MapLook& look = map.look;
    // Linear fog that reaches full strength where the exponential density would leave about 5% of the view.
    RenderSettings::fog = look.fogDensity > 0;
    RenderSettings::fogColor = Rgb(look.fog);
    RenderSettings::fogEnd = FogEnd(look);
    RenderSettings::fogStart = RenderSettings::fogEnd * 0.3f;
    RenderSettings::ambientLight = Rgb(look.light.ambient);

    auto& camGo = GameObject::Create("Main Camera");
    camGo.tag = "MainCamera";
    const bool winding = map.traits.windingRoad;
    camGo.transform().SetPosition({0,
                                   winding ? RaceSceneBuilder::kWindingCameraHeight : RaceSceneBuilder::kCameraHeight,
                                   winding ? RaceSceneBuilder::kWindingCameraBack : RaceSceneBuilder::kCameraBack});
    // Behind the car, looking down the road towards -z.
    camGo.transform().SetEulerAngles({RaceSceneBuilder::kCameraPitch, 180, 0});
    auto& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = RaceSceneBuilder::kCameraFov;
    cam.nearClipPlane = 0.3f;
    cam.farClipPlane = 1000;
    cam.backgroundColor = glm::vec4(Rgb(look.sky), 1);

    auto& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({look.light.height, look.light.bearing, 0});
    auto& light = sun.AddComponent<Light>();
    light.color = Rgb(look.light.color);
    light.intensity = look.light.intensity;

    // In the track container's frame at rest: x across, y ahead, z up.
    auto& scenery = GameObject::Create("Scenery");
    scenery.transform().SetLocalEulerAngles({-90, 0, 0});
    const SceneryArt& art = Art(map.level, look);
    const props::Materials& mats = TrackBuilder::MaterialsOf(map.level);
    Transform& t = scenery.transform();
    Show(t, "Far", art.lit, mats.lit);
    Show(t, "Lights", art.glow, mats.glow);
    Show(t, "Ground", art.terrain, mats.terrain);
    Weather(look);
    // The water material is shared with the roadside's water, so one scroller moves them all.
    if (MeshRenderer* water = Show(t, "Water", art.water, mats.water)) {
        auto& flow = water->gameObject().AddComponent<WaterUV>();
        flow.rend = water;
        flow.isWater = true;
    }
}

}  // namespace vx
