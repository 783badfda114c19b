#include "scenes/CityTrackBuilder.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <random>
#include <string>

#include "engine/GameObject.h"
#include "engine/TemplateLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "run/ArrowMaterialChanger.h"

namespace vx {

namespace {

using Vec3 = glm::vec3;

glm::vec4 Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
}

// Materials shared by every copy, made once.
struct Palette {
    std::shared_ptr<Material> asphalt, paint, curb, sidewalk, ground, concrete, facade, glass, window, darkWindow, roof,
        pole, lampHead, trunk, leaves, billboard, billboardFace, arrowOn, arrowOff, barrier, barrierStripe, coin,
        pillar, ball, ring, shieldBubble, shieldCore, hiding, secretBody, secretGlass, wallTapWall;
};

std::shared_ptr<Material> Lit(unsigned rgb) { return Material::Create(Hex(rgb)); }
std::shared_ptr<Material> Glow(unsigned rgb, float emission = 1) {
    auto m = Material::Create(Hex(rgb));
    m->unlit = true;
    m->emission = Vec3(Hex(rgb)) * emission;
    return m;
}

const Palette& Colours() {
    static const Palette p = [] {
        Palette c;
        c.asphalt = Lit(0x3b3e45);
        c.paint = Glow(0xe8e6dc, 0.6f);
        c.curb = Lit(0xb9b4a8);
        c.sidewalk = Lit(0x9c9890);
        c.ground = Lit(0x5e8c4a);
        c.concrete = Lit(0xd9d4c7);
        c.facade = Material::Create(glm::vec4(1));  // tinted per building through vertex colours
        c.glass = Lit(0x5f7d96);
        c.window = Glow(0xffd98a, 1.0f);
        c.darkWindow = Lit(0x2a3440);
        c.roof = Lit(0x4d4a47);
        c.pole = Lit(0x3c4046);
        c.lampHead = Glow(0xfff1c2, 1.2f);
        c.trunk = Lit(0x6b4a2f);
        c.leaves = Lit(0x3f7d3a);
        c.billboard = Lit(0x2b2d33);
        c.billboardFace = Glow(0x39a7e0, 0.9f);
        c.arrowOn = Glow(0xffd21f, 1.2f);
        c.arrowOff = Glow(0x8a6f12, 0.5f);
        c.barrier = Lit(0xe04a2f);
        c.barrierStripe = Glow(0xf2f2f2, 0.5f);
        c.coin = Glow(0xffc928, 0.8f);
        c.pillar = Lit(0xe8e3d6);
        c.ball = Lit(0xff6a1a);
        c.ring = Glow(0x35e0ff, 1.2f);
        c.shieldBubble = Glow(0x4fb7ff, 0.8f);
        c.shieldBubble->transparent = true;
        c.shieldBubble->color.a = 0.55f;
        c.shieldCore = Glow(0xe9f6ff, 1);
        c.hiding = Glow(0xb15cff, 1);
        c.secretBody = Lit(0x1d1f24);
        c.secretGlass = Glow(0xff3030, 1);
        c.wallTapWall = Lit(0xf2c230);
        return c;
    }();
    return p;
}

// Box placed by centre and size in the segment frame.
glm::mat4 BoxAt(const Vec3& centre, const Vec3& size) { return glm::scale(glm::translate(glm::mat4(1), centre), size); }
// A y-axis primitive (cylinder, cone) stood up along z.
glm::mat4 Upright(const Vec3& base, float radius, float height) {
    glm::mat4 m = glm::translate(glm::mat4(1), base + Vec3(0, 0, height / 2));
    m = glm::rotate(m, glm::radians(90.f), Vec3(1, 0, 0));
    return glm::scale(m, Vec3(radius * 2, height, radius * 2));
}

// Unit primitives made once; the builders only copy their vertices into merged meshes.
const Mesh* UnitBox() {
    static auto m = Mesh::Box();
    return m.get();
}
const Mesh* UnitCylinder(int segments) {
    static std::array<std::shared_ptr<Mesh>, 33> cache;
    auto& m = cache[static_cast<std::size_t>(segments) % cache.size()];
    if (!m) m = Mesh::Cylinder(segments);
    return m.get();
}
const Mesh* UnitSphere(int segments) {
    static std::array<std::shared_ptr<Mesh>, 33> cache;
    auto& m = cache[static_cast<std::size_t>(segments) % cache.size()];
    if (!m) m = Mesh::Sphere(segments);
    return m.get();
}

std::shared_ptr<Mesh> Empty() { return std::make_shared<Mesh>(); }

GameObject& Part(Transform& parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                 bool shadows = true) {
    auto& go = GameObject::Create(name, &parent);
    auto& r = go.AddComponent<MeshRenderer>();
    mesh->RecalculateBounds();
    r.mesh = std::move(mesh);
    r.material = std::move(mat);
    r.castShadows = shadows;
    return go;
}

// --- Road segment -------------------------------------------------------------------------------------------------

constexpr float kNear = -CityTrackBuilder::kBehind;
constexpr float kFar = CityTrackBuilder::kAhead;
constexpr float kLength = kFar - kNear;
constexpr float kMid = (kNear + kFar) / 2;
constexpr float kHalf = CityTrackBuilder::kHalfWidth;
constexpr float kWall = 1.5f;

// The meshes of one look of the segment. Three looks alternate between copies so the street does not repeat
// every 230 units.
struct SegmentMeshes {
    std::shared_ptr<Mesh> surface, paint, sidewalk, ground, facades, glass, windows, darkWindows, roofs, poles,
        lampHeads, trunks, leaves, billboards, billboardFaces, arrowsLeft, arrowsRight, wall;
};

void AddBuildingRow(SegmentMeshes& m, std::mt19937& rng, float side) {
    static constexpr std::array<unsigned, 7> kFacades = {0xc9b79c, 0xa8a39a, 0x8f5e4a, 0xd8d2c4,
                                                         0x7c8794, 0xb08a6e, 0x9fa9b3};
    std::uniform_real_distribution<float> width(14, 30), depth(14, 26), height(12, 62), gap(2, 7), u(0, 1);
    const float front = 24;  // distance of the facades from the road's centre
    float y = kNear;
    while (y < kFar - 8) {
        const float w = std::min(width(rng), kFar - y);
        const float d = depth(rng);
        const float h = height(rng) * (u(rng) < 0.2f ? 1.5f : 1.f);
        const float x0 = side * front, x1 = side * (front + d);
        const Vec3 centre{(x0 + x1) / 2, y + w / 2, h / 2};
        const bool glassTower = h > 55;
        const glm::vec4 tint = glassTower ? Hex(0x5f7d96) : Hex(kFacades[rng() % kFacades.size()]);
        m.facades->Append(*UnitBox(), BoxAt(centre, {d, w, h}), tint);
        m.roofs->Append(*UnitBox(), BoxAt({centre.x, centre.y, h + 0.4f}, {d - 1.5f, w - 1.5f, 0.8f}));
        if (u(rng) < 0.5f) m.roofs->Append(*UnitBox(), BoxAt({centre.x + side * 2, centre.y, h + 1.8f}, {4, 4, 2.2f}));
        // Windows on the face towards the road and on the face towards the camera, lit at random.
        const float floorH = 3.2f;
        const int floors = static_cast<int>((h - 2.5f) / floorH);
        const int cols = static_cast<int>(w / 3.2f);
        const int deepCols = static_cast<int>(d / 3.2f);
        const float litShare = 0.35f + 0.4f * u(rng);
        for (int f = 0; f < floors; ++f) {
            const float z = 2.8f + f * floorH;
            for (int c = 0; c < cols; ++c) {
                const float wy = y + (c + 0.5f) * (w / cols);
                Mesh& target = u(rng) < litShare ? *m.windows : *m.darkWindows;
                target.Append(*UnitBox(), BoxAt({x0 - side * 0.05f, wy, z}, {0.2f, 1.6f, 1.8f}));
            }
            for (int c = 0; c < deepCols; ++c) {
                const float wx = x0 + side * (c + 0.5f) * (d / deepCols);
                Mesh& target = u(rng) < litShare ? *m.windows : *m.darkWindows;
                target.Append(*UnitBox(), BoxAt({wx, y - 0.05f, z}, {1.6f, 0.2f, 1.8f}));
            }
        }
        // A shop front at street level.
        m.glass->Append(*UnitBox(), BoxAt({x0 - side * 0.1f, y + w / 2, 1.4f}, {0.2f, w - 2, 2.2f}));
        y += w + gap(rng);
    }
}

SegmentMeshes MakeSegment(int look) {
    SegmentMeshes m;
    for (auto* p : {&m.surface, &m.paint, &m.sidewalk, &m.ground, &m.facades, &m.glass, &m.windows, &m.darkWindows,
                    &m.roofs, &m.poles, &m.lampHeads, &m.trunks, &m.leaves, &m.billboards, &m.billboardFaces,
                    &m.arrowsLeft, &m.arrowsRight, &m.wall})
        *p = Empty();
    std::mt19937 rng(1234u + static_cast<unsigned>(look) * 7919u);

    // Asphalt between the walls, its top at height 0.
    m.surface->Append(*UnitBox(), BoxAt({0, kMid, -0.25f}, {2 * kHalf + 2 * kWall, kLength, 0.5f}));
    // Markings: solid edge lines and two dashed lane lines (three lanes).
    for (float s : {-1.f, 1.f}) {
        m.paint->Append(*UnitBox(), BoxAt({s * (kHalf - 0.8f), kMid, 0.01f}, {0.3f, kLength, 0.04f}));
        for (float y = kNear + 2; y < kFar - 6; y += 14)
            m.paint->Append(*UnitBox(), BoxAt({s * 4.3f, y + 3, 0.01f}, {0.25f, 6, 0.04f}));
    }
    // A zebra crossing on one look.
    if (look == 1)
        for (float x = -kHalf + 1.5f; x < kHalf - 1; x += 2.2f)
            m.paint->Append(*UnitBox(), BoxAt({x, 120, 0.01f}, {1.2f, 5, 0.04f}));

    // Sidewalks with curbs, then grass verges up to the buildings.
    for (float s : {-1.f, 1.f}) {
        const float inner = kHalf + kWall;
        m.sidewalk->Append(*UnitBox(), BoxAt({s * (inner + 3.5f), kMid, 0.1f}, {7, kLength, 0.2f}));
        m.sidewalk->Append(*UnitBox(), BoxAt({s * (inner + 0.2f), kMid, 0.25f}, {0.4f, kLength, 0.3f}));
        m.ground->Append(*UnitBox(), BoxAt({s * 60, kMid, -0.15f}, {74, kLength, 0.3f}));
    }

    // Street lamps every 30 units on both sides, their arms reaching over the road; trees between them.
    for (float s : {-1.f, 1.f}) {
        const float px = s * (kHalf + kWall + 1.2f);
        for (float y = kNear + 10; y < kFar; y += 30) {
            m.poles->Append(*UnitCylinder(8), Upright({px, y, 0.2f}, 0.18f, 9));
            m.poles->Append(*UnitBox(), BoxAt({px - s * 1.6f, y, 9.1f}, {3.4f, 0.25f, 0.25f}));
            m.lampHeads->Append(*UnitBox(), BoxAt({px - s * 3.1f, y, 8.85f}, {1.2f, 0.6f, 0.3f}));
        }
        const float tx = s * (kHalf + kWall + 5.5f);
        for (float y = kNear + 25; y < kFar; y += 30) {
            std::uniform_real_distribution<float> size(0.8f, 1.25f);
            const float k = size(rng);
            m.trunks->Append(*UnitCylinder(8), Upright({tx, y, 0.2f}, 0.3f, 3.2f * k));
            m.leaves->Append(*UnitSphere(10), BoxAt({tx, y, 3.2f * k + 1.6f * k}, Vec3(4.2f * k, 4.2f * k, 4.6f * k)));
            m.leaves->Append(*UnitSphere(8), BoxAt({tx + s * 0.6f, y + 0.8f, 3.2f * k + 2.8f * k}, Vec3(2.6f * k)));
        }
        AddBuildingRow(m, rng, s);
    }
    // One billboard per segment, on alternating sides.
    {
        const float s = look % 2 == 0 ? 1.f : -1.f;
        const float bx = s * (kHalf + kWall + 9);
        for (float dy : {-4.f, 4.f}) m.billboards->Append(*UnitCylinder(8), Upright({bx, 60 + dy, 0}, 0.3f, 9));
        m.billboards->Append(*UnitBox(), BoxAt({bx, 60, 11}, {0.6f, 14, 5.5f}));
        m.billboardFaces->Append(*UnitBox(), BoxAt({bx - s * 0.35f, 60, 11}, {0.1f, 13.2f, 4.8f}));
    }
    // Wall-tap chevrons on the road beside each wall, pointing at it.
    auto chevron = [](Mesh& into, float x, float y, float pointing) {
        for (float turn : {35.f, -35.f}) {
            glm::mat4 a = glm::translate(glm::mat4(1), {x, y + pointing * turn / 35.f * 0.6f, 0.03f});
            a = glm::rotate(a, glm::radians(pointing * turn), {0, 0, 1});
            into.Append(*UnitBox(), glm::scale(a, {2.2f, 0.45f, 0.05f}));
        }
    };
    for (float y = 0; y < 180; y += 12) {
        for (float k = 0; k < 2; ++k) {
            const float x = kHalf - 5.5f + k * 1.6f;
            chevron(*m.arrowsLeft, x, y, 1);
            chevron(*m.arrowsRight, -x, y, -1);
        }
    }
    // A border wall: a low concrete barrier with a top rail, in its own frame at the road's edge.
    m.wall->Append(*UnitBox(), BoxAt({0, kMid, 0.6f}, {kWall, kLength, 1.2f}));
    m.wall->Append(*UnitBox(), BoxAt({0, kMid, 1.3f}, {kWall * 0.6f, kLength, 0.2f}));
    return m;
}

const SegmentMeshes& SegmentLook(int look) {
    static std::array<std::unique_ptr<SegmentMeshes>, 3> looks;
    auto& slot = looks[static_cast<std::size_t>(look % 3)];
    if (!slot) slot = std::make_unique<SegmentMeshes>(MakeSegment(look % 3));
    return *slot;
}

GameObject& Border(Transform& road, const char* name, float side, const SegmentMeshes& m) {
    auto& border = GameObject::Create(name, &road);
    border.transform().SetLocalPosition({side * (kHalf + kWall / 2), 0, 0});
    auto& r = border.AddComponent<MeshRenderer>();
    r.mesh = m.wall;
    r.material = Colours().concrete;
    // The solid wall keeps the car on the road; the trigger (inner face, only along the part of the segment the
    // car drives on while it is current) starts the wall slide on a wall-tap segment.
    auto& solid = border.AddComponent<BoxCollider>();
    solid.center = {0, kMid, 0.6f};
    solid.size = {kWall, kLength, 1.2f};
    auto& trigger = border.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {-side * 0.4f, (-20 + kFar) / 2, 0.8f};
    trigger.size = {kWall + 0.8f, kFar + 20, 1.6f};
    return border;
}

GameObject& Arrows(Transform& road, const char* name, std::shared_ptr<Mesh> mesh) {
    auto& arrows = Part(road, name, std::move(mesh), Colours().arrowOn, false);
    auto& blink = arrows.AddComponent<ArrowMaterialChanger>();
    blink.arrowMats = {Colours().arrowOn, Colours().arrowOff};
    return arrows;
}

GameObject& BuildRoad(Transform* parent) {
    static int copies = 0;
    const SegmentMeshes& m = SegmentLook(copies++);
    const Palette& c = Colours();
    auto& road = GameObject::Create("Road", parent);
    Transform& t = road.transform();
    Arrows(t, "Arrows Left", m.arrowsLeft);
    Arrows(t, "Arrows Right", m.arrowsRight);
    Border(t, "LeftBorder", 1, m);
    Border(t, "RightBorder", -1, m);
    Part(t, "Surface", m.surface, c.asphalt, false);
    Part(t, "Markings", m.paint, c.paint, false);
    Part(t, "Sidewalks", m.sidewalk, c.sidewalk, false);
    Part(t, "Ground", m.ground, c.ground, false);
    Part(t, "Buildings", m.facades, c.facade);
    Part(t, "Roofs", m.roofs, c.roof);
    Part(t, "ShopWindows", m.glass, c.glass, false);
    Part(t, "LitWindows", m.windows, c.window, false);
    Part(t, "DarkWindows", m.darkWindows, c.darkWindow, false);
    Part(t, "LampPoles", m.poles, c.pole);
    Part(t, "Lamps", m.lampHeads, c.lampHead, false);
    Part(t, "Trunks", m.trunks, c.trunk);
    Part(t, "Trees", m.leaves, c.leaves);
    Part(t, "Billboard", m.billboards, c.billboard);
    Part(t, "BillboardScreen", m.billboardFaces, c.billboardFace, false);
    return road;
}

// --- Track objects ------------------------------------------------------------------------------------------------
// Obstacles, pillars and the secret car are modelled y-up (the spawner stands them up); pick-ups are modelled in the
// container's frame through a root turned so that their own y is up as well.

std::shared_ptr<Mesh> Merge(std::initializer_list<std::pair<const Mesh*, glm::mat4>> parts) {
    auto m = std::make_shared<Mesh>();
    for (auto& [mesh, at] : parts) m->Append(*mesh, at);
    m->RecalculateBounds();
    return m;
}

GameObject& BuildObstacle(Transform* parent) {
    // A road barrier: red panel with white stripes on two legs, 6 wide.
    static auto panel = Merge({{UnitBox(), BoxAt({0, 1.1f, 0}, {6, 1.1f, 0.35f})}});
    static auto stripes = [] {
        auto m = std::make_shared<Mesh>();
        for (float x = -2.4f; x < 2.6f; x += 1.2f) {
            glm::mat4 a = glm::translate(glm::mat4(1), {x, 1.1f, -0.2f});
            m->Append(*UnitBox(), glm::scale(glm::rotate(a, glm::radians(40.f), {0, 0, 1}), {0.35f, 1.2f, 0.05f}));
        }
        m->RecalculateBounds();
        return m;
    }();
    static auto legs = Merge({{UnitBox(), BoxAt({-2.5f, 0.35f, 0}, {0.3f, 0.7f, 1.4f})},
                              {UnitBox(), BoxAt({2.5f, 0.35f, 0}, {0.3f, 0.7f, 1.4f})}});
    auto& go = GameObject::Create("Obstacle", parent);
    go.tag = "Obstacle";
    Part(go.transform(), "Panel", panel, Colours().barrier);
    Part(go.transform(), "Stripes", stripes, Colours().barrierStripe, false);
    Part(go.transform(), "Legs", legs, Colours().pole);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, 1, 0};
    box.size = {6, 2, 1.4f};
    return go;
}

// A pillar pair stand: a striped column by the road with a ball on a low pedestal in the lane. `lateral` moves the
// model along the pillar's own z (the road's lateral axis once the spawner has turned it) and `lift` raises it,
// so that the spawner's placement puts the ball near x = +-9.5 and the column near the wall.
GameObject& BuildPillar(Transform* parent, float lateral, float columnSide) {
    static auto column =
        Merge({{UnitCylinder(12), glm::scale(glm::translate(glm::mat4(1), {0, 3, 0}), {1.4f, 6, 1.4f})},
               {UnitCylinder(12), glm::scale(glm::translate(glm::mat4(1), {0, 6.2f, 0}), {1.9f, 0.4f, 1.9f})}});
    static auto pedestal =
        Merge({{UnitCylinder(10), glm::scale(glm::translate(glm::mat4(1), {0, 0.3f, 0}), {1.2f, 0.6f, 1.2f})}});
    const float lift = 4.6f;
    auto& go = GameObject::Create("Pillar", parent);
    auto& model = GameObject::Create("Column", &go.transform());
    model.transform().SetLocalPosition({0, lift, lateral + columnSide * 3.0f});
    Part(model.transform(), "Stone", column, Colours().pillar);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, lift + 3, lateral + columnSide * 3.0f};
    box.size = {1.4f, 6, 1.4f};
    auto& stand = GameObject::Create("Pedestal", &go.transform());
    stand.transform().SetLocalPosition({0, lift, lateral});
    Part(stand.transform(), "Stand", pedestal, Colours().pole);
    // The ball the car kicks; its parent (the pillar) goes when it is kicked.
    auto& ball = GameObject::Create("Ball", &go.transform());
    ball.tag = "Ball";
    ball.transform().SetLocalPosition({0, lift + 1.3f, lateral});
    ball.transform().SetLocalScale(Vec3(1.4f));
    {
        auto& r = ball.AddComponent<MeshRenderer>();
        static auto ballMesh = Mesh::Sphere(14);
        r.mesh = ballMesh;
        r.material = Colours().ball;
    }
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    auto& body = ball.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.mass = 2;
    body.continuousCollision = true;
    return go;
}

GameObject& PickUpRoot(const char* name, const char* tag, Transform* parent) {
    auto& go = GameObject::Create(name, parent);
    go.tag = tag;
    // Own y up, own z towards the car, in the track container's frame.
    go.transform().SetLocalEulerAngles({90, 90, 90});
    return go;
}

GameObject& BuildTurn360(Transform* parent) {
    auto& go = PickUpRoot("Turn360", "Turn360", parent);
    static auto ring = Merge({{Mesh::Torus(0.5f, 0.08f, 32).get(),
                               glm::scale(glm::rotate(glm::mat4(1), glm::radians(90.f), {1, 0, 0}), Vec3(4.5f))}});
    Part(go.transform(), "Ring", ring, Colours().ring, false);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 1.5f};
    return go;
}

GameObject& BuildShield(Transform* parent) {
    auto& go = PickUpRoot("Shield", "Shield", parent);
    static auto emblem = Merge({{UnitBox(), BoxAt({0, 0.2f, 0}, {0.9f, 0.8f, 0.25f})},
                                {UnitSphere(10), BoxAt({0, -0.25f, 0}, {0.9f, 0.9f, 0.25f})}});
    Part(go.transform(), "Emblem", emblem, Colours().shieldCore, false);
    Part(go.transform(), "Bubble", Merge({{UnitSphere(16), glm::scale(glm::mat4(1), Vec3(2.4f))}}),
         Colours().shieldBubble, false);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2.4f, 2.4f, 2.4f};
    return go;
}

GameObject& BuildHiding(Transform* parent) {
    auto& go = PickUpRoot("Hiding", "Hiding", parent);
    Part(go.transform(), "Ghost",
         Merge({{UnitSphere(12), BoxAt({0, 0.3f, 0}, {1.6f, 1.6f, 1.6f})},
                {Mesh::Cone(12).get(), BoxAt({0, -0.6f, 0}, {1.6f, 1.4f, 1.6f})}}),
         Colours().hiding, false);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2.2f, 2.4f, 2.2f};
    return go;
}

GameObject& BuildCoin(Transform* parent) {
    // The spawner turns coins to (70, 0, 0) in the container: own y nearly up, own z facing the car.
    auto& go = GameObject::Create("Coin", parent);
    go.tag = "Coin";
    static auto disc = Merge({{UnitCylinder(20), glm::scale(glm::rotate(glm::mat4(1), glm::radians(90.f), {1, 0, 0}),
                                                            {1.6f, 0.25f, 1.6f})}});
    auto& body = Part(go.transform(), "Disc", disc, Colours().coin, false);
    body.transform().SetLocalPosition({0, 1.4f, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, 1.4f, 0};
    box.size = {2, 2, 1};
    return go;
}

GameObject& BuildSecretCar(Transform* parent) {
    // An oncoming dark car: own y up, own z towards the player (the spawner keeps this root rotation).
    auto& go = GameObject::Create("SecretCar", parent);
    go.transform().SetLocalEulerAngles({90, 90, 90});
    auto& model = GameObject::Create("Model", &go.transform());
    model.transform().SetLocalPosition({0, -1.25f, 0});
    Part(model.transform(), "Body",
         Merge({{UnitBox(), BoxAt({0, 0.75f, 0}, {2.1f, 0.8f, 4.6f})},
                {UnitBox(), BoxAt({0, 1.45f, -0.3f}, {1.8f, 0.65f, 2.4f})}}),
         Colours().secretBody);
    Part(model.transform(), "Lights",
         Merge({{UnitBox(), BoxAt({0.7f, 0.8f, 2.31f}, {0.45f, 0.2f, 0.05f})},
                {UnitBox(), BoxAt({-0.7f, 0.8f, 2.31f}, {0.45f, 0.2f, 0.05f})}}),
         Colours().secretGlass, false);
    auto wheels = std::make_shared<Mesh>();
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.5f, 1.5f})
            wheels->Append(*UnitCylinder(12), glm::scale(glm::rotate(glm::translate(glm::mat4(1), {x, 0.38f, z}),
                                                                     glm::radians(90.f), {0, 0, 1}),
                                                         {0.76f, 0.3f, 0.76f}));
    Part(model.transform(), "Wheels", wheels, Colours().pole);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, 0, 0};
    box.size = {2.1f, 2, 4.6f};
    return go;
}

bool registered = false;

}  // namespace

void CityTrackBuilder::RegisterTemplates() {
    TemplateLibrary::Register({"City/Road0", BuildRoad});
    TemplateLibrary::Register({"City/Obstacle0", BuildObstacle});
    // The spawner turns pillars 90 degrees about the vertical, so their own z runs across the road; it parks the
    // left one at x 8.7 and the right one at -20.2.
    TemplateLibrary::Register({"City/PillarLeft", [](Transform* p) -> GameObject& { return BuildPillar(p, 0.8f, 1); }});
    TemplateLibrary::Register(
        {"City/PillarRight", [](Transform* p) -> GameObject& { return BuildPillar(p, 10.7f, -1); }});
    TemplateLibrary::Register({"City/Turn360", BuildTurn360});
    TemplateLibrary::Register({"City/Shield", BuildShield});
    TemplateLibrary::Register({"City/Hiding", BuildHiding});
    TemplateLibrary::Register({"City/Coin", BuildCoin});
    TemplateLibrary::Register({"City/SecretCar", BuildSecretCar});
    registered = true;
}

void CityTrackBuilder::EnsureRegistered() {
    if (!registered || !TemplateLibrary::Has("City/Road0")) RegisterTemplates();
}

}  // namespace vx
