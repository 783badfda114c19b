/*
 * Describes the run's effects as templates, each a name paired with a function that builds the
 * object tree under a given parent and returns its root. The three burst effects share one
 * particle helper and differ in count, speed, life, colour and gravity. The thrown driver is put
 * together from simple meshes and moved by two animation clips. Those clips find their targets by
 * object name, so the names and the nesting matter as much as the shapes.
 */
#include "scenes/RunEffects.h"

#include <memory>

#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace vx {

namespace {

// One burst of particles that plays once when the copy appears.
ParticleSystem& Burst(GameObject& go, int count, float speed, float life, float size, glm::vec4 from, glm::vec4 to,
                      float gravity) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.maxParticles = count;
    // The rate is chosen so that the whole count comes out within the 0.1 s duration: 48 particles
    // need 480 a second. A caller that changes the duration has to change the rate with it.
    ps.emissionRate = static_cast<float>(count) / 0.1f;
    ps.duration = 0.1f;
    ps.loop = false;
    ps.playOnAwake = true;
    ps.lifetime = life;
    ps.startSpeed = speed;
    ps.startSize = size;
    // Particles grow while they fade: a size of 1.4 ends at about 3.1.
    ps.endSize = size * 2.2f;
    ps.startColor = from;
    ps.endColor = to;
    ps.spread = 1.4f;
    ps.gravity = {0, gravity, 0};
    return ps;
}

// The scale sits on the part's own object. Nothing is parented to a part, so no part inherits
// another's stretch; limbs that must swing hang from unscaled pivots instead.
MeshRenderer& Part(GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                   const std::shared_ptr<Material>& mat, glm::vec3 pos, glm::vec3 scale) {
    auto& go = GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = mat;
    return r;
}

}  // namespace

// Three systems start together and end at different times: fire after about 0.1 + 0.7 = 0.8 s,
// debris after 1.2 s and smoke after 0.6 + 2.2 = 2.8 s. A copy removed earlier than that loses the
// end of its smoke.
Template RunEffects::CarCrashFx() {
    return {"Run/CarCrashFx", [](Transform* parent) -> GameObject& {
                auto& root = GameObject::Create("CarCrashFx", parent);
                // Pointing up: the burst rises and falls back.
                root.transform().SetLocalEulerAngles({-90, 0, 0});
                auto& fire = GameObject::Create("Fire", &root.transform());
                Burst(fire, 48, 9, 0.7f, 1.4f, {1, 0.75f, 0.2f, 1}, {0.9f, 0.2f, 0.05f, 0}, -6);
                auto& smoke = GameObject::Create("Smoke", &root.transform());
                // The positive gravity makes the smoke climb, where the other bursts are pulled
                // down.
                auto& s = Burst(smoke, 40, 4, 2.2f, 2.2f, {0.25f, 0.25f, 0.28f, 0.9f}, {0.5f, 0.5f, 0.52f, 0}, 1.5f);
                // Duration and rate change as a pair: 40 / 0.6 is about 67 a second, which still
                // gives 40 in all. At the helper's 400 a second the smoke would reach its maximum
                // after 0.1 s.
                s.duration = 0.6f;
                s.emissionRate = 40 / 0.6f;
                auto& debris = GameObject::Create("Debris", &root.transform());
                // A piece thrown straight up at 14 against a pull of 22 peaks after about 0.64 s,
                // so it falls for the rest of its 1.1 s.
                Burst(debris, 24, 14, 1.1f, 0.35f, {0.15f, 0.15f, 0.17f, 1}, {0.1f, 0.1f, 0.1f, 0.6f}, -22);
                return root;
            }};
}

Template RunEffects::ShieldExplode() {
    return {"Run/ShieldExplode", [](Transform* parent) -> GameObject& {
                auto& root = GameObject::Create("ShieldExplode", parent);
                root.transform().SetLocalEulerAngles({-90, 0, 0});
                // The system sits on the root itself, so the root's turn aims it directly. Light
                // gravity against a speed of 12 keeps the sparks flying outwards until they fade
                // at 0.6 s.
                Burst(root, 56, 12, 0.6f, 0.9f, {0.45f, 0.8f, 1, 1}, {0.2f, 0.5f, 1, 0}, -4);
                return root;
            }};
}

Template RunEffects::ZombieDeathFx() {
    return {"Run/ZombieDeathFx", [](Transform* parent) -> GameObject& {
                auto& root = GameObject::Create("ZombieDeathFx", parent);
                root.transform().SetLocalEulerAngles({-90, 0, 0});
                // At speed 7 against a pull of 8, a particle going straight up peaks at about 0.88
                // s, just before its life of 0.9 s ends.
                Burst(root, 32, 7, 0.9f, 1.1f, {0.45f, 0.85f, 0.25f, 1}, {0.2f, 0.4f, 0.1f, 0}, -8);
                return root;
            }};
}

Template RunEffects::PlayerDeath() {
    return {"Run/PlayerDeath", [](Transform* parent) -> GameObject& {
                // Meshes and materials are static: the first copy makes them and later copies
                // share them. Changing one of these materials at run time would recolour each
                // driver in the scene.
                static const auto box = Mesh::Box();
                static const auto ball = Mesh::Sphere(12);
                static const auto limb = Mesh::Cylinder(8);
                // The driver in the game's flat colours: a red racing jacket with a white stripe, jeans, dark
                // shoes, brown hair.
                static const auto jacket = Material::Create({0.86f, 0.2f, 0.16f, 1});
                static const auto stripe = Material::Create({0.96f, 0.96f, 0.94f, 1});
                static const auto jeans = Material::Create({0.2f, 0.32f, 0.56f, 1});
                static const auto shoes = Material::Create({0.12f, 0.11f, 0.12f, 1});
                static const auto skin = Material::Create({0.94f, 0.74f, 0.58f, 1});
                static const auto hair = Material::Create({0.32f, 0.2f, 0.12f, 1});
                static const auto eyes = Material::Create({0.1f, 0.1f, 0.12f, 1});

                auto& root = GameObject::Create("PlayerDeath", parent);
                // A person's size beside the car (about 1.75 tall), tumbling about the hips inside a pivot so
                // that its flight and its spin stay apart. It faces +z, towards the race camera.
                auto& body = GameObject::Create("Body", &root.transform());
                body.transform().SetLocalPosition({0, 0.95f, 0});
                // The figure faces +z, so its right side is at negative x. With a unit box the
                // soles end at 0.95 - 0.9 - 0.05 = 0, level with the root.
                for (float x : {-0.12f, 0.12f}) {
                    Part(body, x < 0 ? "LegR" : "LegL", limb, jeans, {x, -0.5f, 0}, {0.19f, 0.82f, 0.19f});
                    Part(body, x < 0 ? "ShoeR" : "ShoeL", box, shoes, {x, -0.9f, 0.05f}, {0.17f, 0.1f, 0.3f});
                }
                Part(body, "Belt", box, shoes, {0, -0.05f, 0}, {0.42f, 0.07f, 0.25f});
                Part(body, "Jacket", box, jacket, {0, 0.27f, 0}, {0.46f, 0.6f, 0.27f});
                // Slightly wider and deeper than the jacket (0.47 against 0.46, 0.28 against
                // 0.27), so that its faces lie outside the jacket's and do not flicker against
                // them.
                Part(body, "Stripe", box, stripe, {0, 0.33f, 0}, {0.47f, 0.08f, 0.28f});
                Part(body, "Neck", limb, skin, {0, 0.6f, 0}, {0.13f, 0.1f, 0.13f});
                Part(body, "Head", ball, skin, {0, 0.76f, 0}, {0.29f, 0.32f, 0.29f});
                Part(body, "Hair", ball, hair, {0, 0.84f, -0.03f}, {0.31f, 0.2f, 0.31f});
                // The eyes' front reaches 0.14 + 0.01 = 0.15, just beyond the head's half depth of
                // 0.145; further back they would sink into it.
                for (float x : {-0.06f, 0.06f}) Part(body, "Eye", box, eyes, {x, 0.77f, 0.14f}, {0.04f, 0.05f, 0.02f});
                // Arms hang from pivots at the shoulders, so the animation swings them from there.
                for (float side : {1.f, -1.f}) {
                    // The clips below address these pivots as "Body/ArmL" and "Body/ArmR", so a
                    // new name here needs the same change in the tracks.
                    auto& arm = GameObject::Create(side > 0 ? "ArmL" : "ArmR", &body.transform());
                    arm.transform().SetLocalPosition({side * 0.3f, 0.52f, 0});
                    Part(arm, "Sleeve", limb, jacket, {0, -0.24f, 0}, {0.13f, 0.5f, 0.13f});
                    Part(arm, "Hand", ball, skin, {0, -0.54f, 0}, {0.12f, 0.12f, 0.12f});
                }

                auto& anim = root.AddComponent<Animator>();
                AnimationClip flying;
                flying.name = "Flying";
                flying.loop = true;
                flying.length = 0.6f;
                // Track paths start from the object that holds the Animator. The pitch passes
                // through 360 degrees in 0.6 s, or 600 degrees a second.
                flying.tracks.push_back({"Body",
                                         AnimationTrack::Property::Rotation,
                                         {{0, {0, 0, 0, 0}}, {0.3f, {180, 90, 40, 0}}, {0.6f, {360, 180, 0, 0}}}});
                anim.AddState(std::move(flying));
                AnimationClip dies;
                // Not the default state, so it has to be asked for by this name. The arms reach
                // their last key at 0.2 s, well before the body settles at 0.5 s.
                dies.name = "DrovaskDies02";
                dies.length = 0.5f;
                // Flattened against the glass, arms out.
                dies.tracks.push_back(
                    {"Body", AnimationTrack::Property::Rotation, {{0, {0, 0, 0, 0}}, {0.5f, {-15, 0, 10, 0}}}});
                dies.tracks.push_back(
                    {"Body/ArmL", AnimationTrack::Property::Rotation, {{0, {0, 0, 0, 0}}, {0.2f, {0, 0, 110, 0}}}});
                // Mirrors the left arm, hence the opposite sign. From hanging straight down, 110
                // degrees brings an arm out sideways and 20 degrees above level.
                dies.tracks.push_back(
                    {"Body/ArmR", AnimationTrack::Property::Rotation, {{0, {0, 0, 0, 0}}, {0.2f, {0, 0, -110, 0}}}});
                anim.AddState(std::move(dies));
                anim.defaultState = "Flying";
                return root;
            }};
}

}  // namespace vx
