/*
 * Turns a catalogue entry into a drivable car and into the cover that fades in its colours, all
 * assembled from scaled boxes, cylinders and a sphere. LookOf first settles style, measures,
 * colours and details; the part builders then work from that result and a palette alone. BuildCar
 * hangs the parts, wheels, effects, collider and both controllers on one root, while BuildFade
 * uses the same look so the cover matches the car. RegisterTemplates wraps both in named
 * templates, which build only when they are asked for.
 */
#include "scenes/CarBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/TemplateLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "run/CarControllerKeyboard.h"
#include "run/CarControllerMobile.h"
#include "scenes/SoundManagerBuilder.h"
#include "services/GameData.h"
#include "services/TemplateName.h"

namespace vx {

namespace {

// --- Shapes ----------------------------------------------------------------------------------------------------------
// Cars are modelled nose towards -z, tail towards +z: the race camera sits behind the car, so the tail, the rear
// window and the tail lights are what the player looks at all run long.

enum class Style { Hatchback, Sedan, Wagon, Pickup, Suv, Sports, Muscle, Super };

// All measures are in the car's own space: x = 0 and z = 0 are the middle of the body, and y = 0
// is the ground the tyres stand on. The defaults matter, since ShapeOf overrides only what a style
// changes.
struct Shape {
    float length = 4.2f, width = 1.85f;
    // Heights above the ground, not sizes: the body is bodyTop - bodyBottom tall, and the cabin
    // stands on bodyTop.
    float bodyBottom = 0.3f, bodyTop = 1.0f;
    // Cabin along z (front < back), its height and how far it sits in from the body's sides.
    float cabinFront = -0.6f, cabinBack = 1.2f, cabinHeight = 0.62f, cabinInset = 0.14f;
    // How far the windscreen and the rear window lean out beyond the roof's ends.
    float frontRake = 0.5f, rearRake = 0.1f;
    // The radius is also the height of the wheel's centre, so a bigger wheel raises its axle and
    // not the body; a style with bigger wheels has to raise bodyBottom itself.
    float wheelRadius = 0.36f, wheelWidth = 0.3f;
    float axleInset = 0.8f;  // axle distance from each end
};

// Starts from Shape's defaults and overrides them per style. Sedan, for example, sets neither
// bodyBottom nor the wheels, so changing a default in Shape changes the sedan too. The cabin's
// ends and rakes have to stay inside half the length, or the glass would hang over the nose or the
// tail.
Shape ShapeOf(Style s) {
    Shape p;
    switch (s) {
        // The rear window's foot is at 1.72 + 0.15 = 1.87 and the tail at 3.8 / 2 = 1.9, so there
        // is practically no boot.
        case Style::Hatchback:
            p.frontRake = 0.6f, p.rearRake = 0.15f;
            p.length = 3.8f, p.width = 1.75f, p.bodyTop = 0.98f;
            p.cabinFront = -0.55f, p.cabinBack = 1.72f, p.cabinHeight = 0.66f;
            p.axleInset = 0.68f;
            break;
        // The rear window's foot is at 1.05 + 0.55 = 1.6 with the tail at 2.25, which leaves a
        // boot 0.65 long.
        case Style::Sedan:
            p.frontRake = 0.6f, p.rearRake = 0.55f;
            p.length = 4.5f, p.width = 1.85f, p.bodyTop = 0.98f;
            p.cabinFront = -0.75f, p.cabinBack = 1.05f, p.cabinHeight = 0.6f;
            break;
        case Style::Wagon:
            p.frontRake = 0.5f, p.rearRake = 0.08f;
            p.length = 4.7f, p.width = 1.85f, p.bodyTop = 1.0f;
            p.cabinFront = -0.8f, p.cabinBack = 2.2f, p.cabinHeight = 0.64f;
            break;
        // The short cabin ends at 0.55 and the tail is at 2.4; the space between them is where the
        // "Bed" detail goes.
        case Style::Pickup:
            p.frontRake = 0.3f, p.rearRake = 0.05f;
            p.length = 4.8f, p.width = 1.95f, p.bodyBottom = 0.42f, p.bodyTop = 1.15f;
            p.cabinFront = -0.9f, p.cabinBack = 0.55f, p.cabinHeight = 0.7f;
            p.wheelRadius = 0.44f, p.wheelWidth = 0.36f;
            break;
        case Style::Suv:
            p.frontRake = 0.3f, p.rearRake = 0.08f;
            p.length = 4.5f, p.width = 1.95f, p.bodyBottom = 0.45f, p.bodyTop = 1.25f;
            p.cabinFront = -0.7f, p.cabinBack = 1.95f, p.cabinHeight = 0.72f;
            p.wheelRadius = 0.46f, p.wheelWidth = 0.36f;
            break;
        case Style::Sports:
            p.frontRake = 0.8f, p.rearRake = 0.8f;
            p.length = 4.4f, p.width = 1.95f, p.bodyBottom = 0.24f, p.bodyTop = 0.78f;
            p.cabinFront = -0.35f, p.cabinBack = 1.15f, p.cabinHeight = 0.5f, p.cabinInset = 0.22f;
            p.wheelRadius = 0.34f, p.wheelWidth = 0.34f;
            break;
        // The windscreen's foot is at 0 - 0.5 = -0.5 and the nose at -2.45, a bonnet almost two
        // units long that leaves room for a scoop or a blower.
        case Style::Muscle:
            p.frontRake = 0.5f, p.rearRake = 0.6f;
            p.length = 4.9f, p.width = 2.0f, p.bodyBottom = 0.3f, p.bodyTop = 0.95f;
            p.cabinFront = 0.0f, p.cabinBack = 1.45f, p.cabinHeight = 0.55f, p.cabinInset = 0.2f;
            p.wheelRadius = 0.38f, p.wheelWidth = 0.4f;
            break;
        // This style also takes its own branch in BuildBody, which makes a wedge of two boxes, so
        // bodyTop is the height of the tail and not of the nose.
        case Style::Super:
            p.frontRake = 1.0f, p.rearRake = 0.9f;
            p.length = 4.6f, p.width = 2.1f, p.bodyBottom = 0.2f, p.bodyTop = 0.7f;
            p.cabinFront = -0.55f, p.cabinBack = 0.85f, p.cabinHeight = 0.45f, p.cabinInset = 0.3f;
            p.wheelRadius = 0.36f, p.wheelWidth = 0.42f;
            p.axleInset = 0.85f;
            break;
    }
    // Every style sets its own rakes, length, width, bodyTop and cabin ends; the rest may be
    // defaults.
    return p;
}

// --- Per-car looks -----------------------------------------------------------------------------------------------
// The catalogue's cars carry their look (CarLook, assets/data/cars.json). A car without one still gets a model:
// its style follows its rarity and its colours a hash of its name.

struct Look {
    // Decides more than the shape: the builders also read it for the wedge body, the roof's
    // colour, the size of the lights and the number of exhaust pipes.
    Style style = Style::Sedan;
    glm::vec3 paint{0.5f};
    glm::vec3 trim{0.1f};  // stripes, roof or accents
    Shape shape;
    // Names matched against kDetailBuilders. The order has no effect on where a part goes, but a
    // name listed twice is built twice.
    std::vector<std::string> details;
    bool Has(std::string_view d) const { return std::find(details.begin(), details.end(), d) != details.end(); }
};

// The match is exact, including capitals. An empty result is not an error: it is how LookOf learns
// that the entry has no usable look and must be given one.
std::optional<Style> StyleNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Style>, 8> kStyles = {{{"Hatchback", Style::Hatchback},
                                                                                   {"Sedan", Style::Sedan},
                                                                                   {"Wagon", Style::Wagon},
                                                                                   {"Pickup", Style::Pickup},
                                                                                   {"Suv", Style::Suv},
                                                                                   {"Sports", Style::Sports},
                                                                                   {"Muscle", Style::Muscle},
                                                                                   {"Super", Style::Super}}};
    for (const auto& [n, st] : kStyles)
        if (n == name) return st;
    return std::nullopt;
}

// What a style wears when the data does not say.
std::vector<std::string> DefaultDetails(Style style) {
    // Applies only to cars whose look is made up by LookOf. A car whose data names a style but
    // lists no details stays bare.
    switch (style) {
        case Style::Hatchback:
            return {"RoofSpoiler"};
        case Style::Wagon:
            return {"RoofRails"};
        case Style::Pickup:
            return {"Bed"};
        case Style::Suv:
            return {"RoofRails", "SpareWheel"};
        case Style::Sports:
            return {"Ducktail"};
        case Style::Muscle:
            return {"Stripes", "Scoop"};
        case Style::Super:
            return {"Wing", "Louvres", "LightBar"};
        case Style::Sedan:
            break;
    }
    return {};
}

enum class Rarity { Common, Rare, Epic };

// The two counts are upper ends in the catalogue's order, not group sizes: with commonCount 5 and
// rareCount 9, cars 0 to 4 are common, 5 to 8 rare and 9 upwards epic. The catalogue must
// therefore stay sorted by rarity, and the epic test has to come first, because an epic index also
// passes the rare one.
Rarity RarityOf(int carIndex) {
    // Without loaded data there are no bounds to compare with, so the car counts as common.
    if (!GameData::IsLoaded()) return Rarity::Common;
    const CarGroups& g = GameData::Get().groups;
    if (carIndex >= g.rareCount) return Rarity::Epic;
    if (carIndex >= g.commonCount) return Rarity::Rare;
    return Rarity::Common;
}

glm::vec3 Rgb(const MapColor& c) { return {c.r, c.g, c.b}; }

// The body name alone decides between two paths. If it names a known style, the entry's own
// colours, measures and details are taken; otherwise all of them are made up, and the entry's
// other look fields are ignored. Both BuildCar and BuildFade call this, so the result must depend
// only on the arguments and the loaded groups, or the cover and the car would differ in colour.
Look LookOf(const LevelSettings& car, int carIndex) {
    Look l;
    const CarLook& data = car.look;
    if (const std::optional<Style> style = StyleNamed(data.body)) {
        l.style = *style;
        l.paint = Rgb(data.paint);
        l.trim = Rgb(data.trim);
        // The style's shape comes first because the data does not carry every measure: the two
        // rakes, the cabin's inset and the wheel width stay those of the style.
        l.shape = ShapeOf(l.style);
        Shape& sh = l.shape;
        sh.length = data.length;
        sh.width = data.width;
        sh.bodyBottom = data.ride;
        // The data gives the ground clearance and the body's own height, while Shape wants the top
        // edge: a ride of 0.3 with a height of 0.7 gives a bodyTop of 1.0.
        sh.bodyTop = data.ride + data.bodyHeight;
        sh.cabinFront = data.cabinFront;
        sh.cabinBack = data.cabinBack;
        sh.cabinHeight = data.cabinHeight;
        sh.wheelRadius = data.wheelRadius;
        // The axles follow the length, so long cars get long wheelbases.
        sh.axleInset = std::clamp(sh.length * 0.18f, 0.6f, 1.0f);
        l.details = data.details;
        return l;
    }
    // No look of its own: a style of its rarity and colours from its name, so it stays the same from run to run.
    uint32_t h = 2166136261u;
    // FNV-1a over the name's bytes, with the multiplication wrapping at 32 bits. The cast to an
    // unsigned byte keeps letters outside ASCII from being sign-extended where char is signed, so
    // a name gives the same colours on each platform.
    for (char c : car.carName) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // Takes one byte of the hash and maps 0..255 to 0.2..0.95, which keeps the paint away from
    // black and from full brightness: a byte of 128 gives about 0.58.
    const auto channel = [&](int shift) { return 0.2f + 0.75f * static_cast<float>((h >> shift) & 0xff) / 255.f; };
    // Only the paint is derived; the trim keeps Look's dark default.
    l.paint = {channel(0), channel(8), channel(16)};
    // Low bits of the hash pick between two styles, so cars of one rarity do not all look alike.
    // The same bits are part of the red channel, which does no harm.
    switch (RarityOf(carIndex)) {
        case Rarity::Common:
            l.style = (h & 1) ? Style::Hatchback : Style::Sedan;
            break;
        case Rarity::Rare:
            l.style = (h & 2) ? Style::Sports : Style::Muscle;
            break;
        case Rarity::Epic:
            l.style = Style::Super;
            break;
    }
    l.shape = ShapeOf(l.style);
    l.details = DefaultDetails(l.style);
    return l;
}

// --- Shared meshes and materials -------------------------------------------------------------------------------

const std::shared_ptr<Mesh>& BoxMesh() {
    // Created on first use and shared by the parts of all cars. Parts get their size from their
    // transform, so the mesh itself must not be changed for one part.
    static const auto m = Mesh::Box();
    return m;
}
const std::shared_ptr<Mesh>& CylinderMesh() {
    static const auto m = Mesh::Cylinder(18);
    return m;
}
const std::shared_ptr<Mesh>& SphereMesh() {
    static const auto m = Mesh::Sphere(20);
    return m;
}

// Makes a new material on each call, so a caller that wants parts to share one has to keep the
// pointer.
std::shared_ptr<Material> Paint(const glm::vec3& c) { return Material::Create({c, 1}); }

// The emission is the base colour times the strength, added to a normal material, so a lamp keeps
// its hue: the tail light's red of 0.95 at strength 0.9 emits 0.855.
std::shared_ptr<Material> Glowing(const glm::vec3& c, float strength) {
    auto m = Material::Create({c, 1});
    m->emission = c * strength;
    return m;
}

// The materials one car is built with. Only paint, trim and glow belong to the single car; the
// others are the same objects for every car, so changing one of them at run time changes it on all
// cars.
struct Palette {
    std::shared_ptr<Material> paint, trim, glow, glass, tyre, rim, dark, chrome, tail, tailBar, head, plate, amber;
};

// Fills everything except paint, trim and glow, which stay null here. BuildCar copies the palette
// and sets those three before any part is built.
const Palette& Shared() {
    static const Palette p = [] {
        Palette s;
        s.glass = Paint({0.08f, 0.11f, 0.16f});
        s.tyre = Paint({0.07f, 0.07f, 0.08f});
        s.rim = Paint({0.72f, 0.74f, 0.78f});
        s.dark = Paint({0.13f, 0.13f, 0.15f});
        s.chrome = Paint({0.82f, 0.84f, 0.88f});
        s.tail = Glowing({0.95f, 0.08f, 0.06f}, 0.9f);
        s.tailBar = Glowing({1.0f, 0.15f, 0.1f}, 0.7f);
        s.head = Glowing({1.0f, 0.97f, 0.85f}, 0.8f);
        s.plate = Paint({0.92f, 0.92f, 0.88f});
        s.amber = Glowing({1.0f, 0.7f, 0.2f}, 0.6f);
        return s;
    }();
    return p;
}

// Makes one part of the model: a child with the mesh scaled to the wanted size, centred on pos and
// turned by euler in degrees. Because the size is a scale, anything hung under a block would be
// stretched with it; that is why parts are attached to the car or to a wheel's unscaled object and
// not to each other.
GameObject& Block(Transform& parent, const char* name, const glm::vec3& pos, const glm::vec3& size,
                  const std::shared_ptr<Material>& mat, const glm::vec3& euler = glm::vec3(0),
                  const std::shared_ptr<Mesh>& mesh = BoxMesh()) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(size);
    if (euler != glm::vec3(0)) go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = mat;
    return go;
}

// A cylinder lying along x (wheels) or z (exhaust pipes).
GameObject& RoundAlongX(Transform& parent, const char* name, const glm::vec3& pos, float diameter, float width,
                        const std::shared_ptr<Material>& mat) {
    // The mesh stands along its own y axis, so the width goes into the y scale and a quarter turn
    // about z lays it along x. Scaling applies before the turn, hence the order diameter, width,
    // diameter.
    return Block(parent, name, pos, {diameter, width, diameter}, mat, {0, 0, 90}, CylinderMesh());
}
GameObject& RoundAlongZ(Transform& parent, const char* name, const glm::vec3& pos, float diameter, float length,
                        const std::shared_ptr<Material>& mat) {
    // The same with a quarter turn about x, which lays the cylinder along z.
    return Block(parent, name, pos, {diameter, length, diameter}, mat, {90, 0, 0}, CylinderMesh());
}

// A slab leaning from a top edge (yTop, zTop) down to a bottom edge (yBottom, zBottom): windscreens, rear windows.
GameObject& Slope(Transform& parent, const char* name, float x, float width, float thickness, float yTop, float zTop,
                  float yBottom, float zBottom, const std::shared_ptr<Material>& mat) {
    // The slab's depth is the distance between the two edges and its centre lies halfway. A
    // sedan's rear window runs from (1.58, 1.05) to (0.98, 1.6): dy = -0.6, dz = 0.55, so it is
    // about 0.81 long and turned by about 47 degrees. A windscreen has a negative dz and gets an
    // angle beyond 90, which is fine because a box looks the same from its other end.
    const float dy = yBottom - yTop, dz = zBottom - zTop;
    const float len = std::sqrt(dy * dy + dz * dz);
    // Turning about x by a carries +z to (0, -sin a, cos a).
    const float a = std::atan2(-dy, dz);
    return Block(parent, name, {x, (yTop + yBottom) / 2, (zTop + zBottom) / 2}, {width, thickness, len}, mat,
                 {glm::degrees(a), 0, 0});
}

// --- Model parts ----------------------------------------------------------------------------------------------

void BuildBody(Transform& car, const Shape& s, Style style, const Palette& p) {
    const float h = s.bodyTop - s.bodyBottom;
    const float midY = (s.bodyTop + s.bodyBottom) / 2;
    // The other styles are a single box; only this one is split, so that the nose can be lower
    // than the tail.
    if (style == Style::Super) {
        // A wedge: a low rear body and a nose sloping down towards the front.
        const float rearLen = s.length * 0.62f;
        Block(car, "Body", {0, midY, s.length / 2 - rearLen / 2}, {s.width, h, rearLen}, p.paint);
        // The extra 0.25 pushes the nose into the rear body, so the tilted box leaves no gap at
        // the seam. At a length of 4.6 the rear body starts at z = -0.55 and the nose reaches back
        // to -0.30.
        const float noseLen = s.length - rearLen + 0.25f;
        // A negative turn about x lifts the +z end and lowers the -z end, so the nose drops
        // towards the front.
        Block(car, "Nose", {0, s.bodyBottom + h * 0.38f, -s.length / 2 + noseLen / 2},
              {s.width * 0.98f, h * 0.62f, noseLen}, p.paint, {-6, 0, 0});
        // Side intakes ahead of the rear wheels.
        for (float side : {-1.f, 1.f})
            Block(car, "Intake", {side * (s.width / 2 + 0.005f), midY + 0.04f, s.length * 0.08f},
                  {0.02f, h * 0.5f, 0.9f}, p.dark);
        // Rear diffuser with fins.
        Block(car, "Diffuser", {0, s.bodyBottom + 0.06f, s.length / 2 - 0.1f}, {s.width * 0.8f, 0.14f, 0.3f}, p.dark);
        // Fractions of the width, so the fins spread with the car while the diffuser behind them
        // takes 80 percent of it.
        for (float x : {-0.45f, -0.15f, 0.15f, 0.45f})
            Block(car, "Fin", {x * s.width, s.bodyBottom + 0.1f, s.length / 2 + 0.02f}, {0.03f, 0.16f, 0.18f}, p.trim);
    } else {
        // One box for the whole length; the bumpers are 0.04 wider and sink 0.04 into its ends, so
        // no faces lie in the same plane and flicker.
        Block(car, "Body", {0, midY, 0}, {s.width, h, s.length}, p.paint);
        // Bumpers wrap the ends.
        Block(car, "RearBumper", {0, s.bodyBottom + 0.1f, s.length / 2 + 0.04f}, {s.width + 0.04f, 0.22f, 0.16f},
              p.dark);
        Block(car, "FrontBumper", {0, s.bodyBottom + 0.1f, -s.length / 2 - 0.04f}, {s.width + 0.04f, 0.22f, 0.16f},
              p.dark);
    }
    // A dark sill line along both sides keeps the body from reading as one flat block.
    for (float side : {-1.f, 1.f})
        Block(car, "Sill", {side * (s.width / 2 + 0.005f), s.bodyBottom + 0.06f, 0}, {0.02f, 0.1f, s.length * 0.7f},
              p.dark);
}

// Stands a glass box on the body between cabinFront and cabinBack, then adds the sloped glass
// outside both ends, from the roof's edge down to the body's top. The rakes therefore lengthen the
// cabin at its foot only, and details placed by cabinFront or cabinBack refer to the roof's ends.
void BuildCabin(Transform& car, const Shape& s, Style style, const Palette& p) {
    const float cw = s.width - 2 * s.cabinInset;
    const float cl = s.cabinBack - s.cabinFront;
    const float cz = (s.cabinBack + s.cabinFront) / 2;
    const float cy = s.bodyTop + s.cabinHeight / 2;
    const float top = s.bodyTop + s.cabinHeight;
    // The glass house, with the roof and pillars in paint over it, so the windows read as windows from behind.
    Block(car, "Cabin", {0, cy, cz}, {cw, s.cabinHeight, cl}, p.glass);
    // Everyday cars wear a contrasting roof; the fast ones are one colour.
    const bool sporty = style == Style::Sports || style == Style::Super || style == Style::Muscle;
    // A reference to one of the palette's pointers, so no material is made here; an everyday car's
    // trim colour shows mainly on its roof.
    const auto& roofMat = sporty ? p.paint : p.trim;
    // The slab is 0.07 thick and reaches from just below the cabin's top to 0.065 above it,
    // slightly wider than the glass. BuildDetails places its roof parts by this height, so both
    // have to change together.
    Block(car, "Roof", {0, top + 0.03f, cz}, {cw + 0.04f, 0.07f, cl + 0.04f}, roofMat);
    // Windscreen and rear window lean out from the roof; their side pillars frame them in paint.
    Slope(car, "Windscreen", 0, cw - 0.02f, 0.05f, top, s.cabinFront, s.bodyTop, s.cabinFront - s.frontRake, p.glass);
    Slope(car, "RearWindow", 0, cw - 0.02f, 0.05f, top, s.cabinBack, s.bodyTop, s.cabinBack + s.rearRake, p.glass);
    const float pillar = sporty ? 0.1f : 0.12f;
    for (float side : {-1.f, 1.f}) {
        // Keeps each pillar's outer edge flush with the side of the cabin, whatever its width.
        const float x = side * (cw / 2 - pillar / 2);
        Slope(car, "RearPillar", x, pillar, 0.08f, top, s.cabinBack, s.bodyTop, s.cabinBack + s.rearRake, p.paint);
        Slope(car, "FrontPillar", x, pillar * 0.8f, 0.08f, top, s.cabinFront, s.bodyTop, s.cabinFront - s.frontRake,
              p.paint);
        // Side mirrors.
        Block(car, "Mirror", {side * (cw / 2 + 0.12f), s.bodyTop + 0.12f, s.cabinFront - s.frontRake * 0.6f},
              {0.18f, 0.1f, 0.12f}, p.paint);
    }
    // Long cabins get a middle pillar on each side.
    if (cl > 1.8f)
        for (float side : {-1.f, 1.f})
            Block(car, "MidPillar", {side * (cw / 2 + 0.005f), cy, cz + 0.2f}, {0.02f, s.cabinHeight, 0.1f}, p.paint);
}

// Adds the lamps at both ends, the number plate and the exhaust pipes. It relies on the body
// filling the full length, because everything here is placed from length / 2.
void BuildTail(Transform& car, const Shape& s, Style style, const Palette& p) {
    // Slightly beyond the body's end: a lamp 0.04 deep is then sunk 0.005 into the body and stands
    // 0.035 out of it, so it neither floats nor shares the body's face.
    const float tailZ = s.length / 2 + 0.015f;
    const float lightY = s.bodyTop - (style == Style::Super ? 0.14f : 0.2f);
    const float lightW = style == Style::Muscle ? 0.6f : 0.42f;
    for (float side : {-1.f, 1.f}) {
        // Measured from the side inwards, so the lamp's outer edge stays 0.06 inside the body for
        // any lamp width: with a width of 1.85 and a lamp of 0.42 the centre is at 0.655.
        Block(car, "TailLight", {side * (s.width / 2 - lightW / 2 - 0.06f), lightY, tailZ}, {lightW, 0.15f, 0.04f},
              p.tail);
        // The wedge nose of an epic car sits lower than its tail.
        const float headY = style == Style::Super ? s.bodyBottom + (s.bodyTop - s.bodyBottom) * 0.45f : lightY;
        Block(car, "HeadLight", {side * (s.width / 2 - 0.32f), headY, -s.length / 2 - 0.015f}, {0.4f, 0.1f, 0.04f},
              p.head);
    }
    Block(car, "Plate", {0, s.bodyBottom + 0.32f, tailZ + 0.01f}, {0.52f, 0.14f, 0.02f}, p.plate);
    // Pipes: one on everyday cars, a pair on the fast ones.
    const bool twin = style == Style::Sports || style == Style::Muscle || style == Style::Super;
    // The pipe's centre; at a length of 0.25 it starts inside the body and ends 0.205 behind it.
    const float pipeZ = s.length / 2 + 0.08f;
    const float pipeY = s.bodyBottom + 0.06f;
    // BuildCar places the exhaust flames with the same style test, the same x offsets of 0.42 and
    // -0.55 and the same height. Moving a pipe here means moving its flame there.
    if (twin) {
        for (float side : {-1.f, 1.f}) RoundAlongZ(car, "Pipe", {side * 0.42f, pipeY, pipeZ}, 0.13f, 0.25f, p.chrome);
    } else {
        RoundAlongZ(car, "Pipe", {-0.55f, pipeY, pipeZ}, 0.1f, 0.22f, p.chrome);
    }
}

// What a detail's builder is handed: the car, its shape, look and paints, and the measures most details use.
struct Detail {
    // References to objects owned by BuildCar and its callees, so a Detail is good only for the
    // duration of the BuildDetails call and must not be stored.
    Transform& car;
    const Shape& s;
    const Look& look;
    const Palette& p;
    // In order: just above the roof, the cabin's middle and length along z, the body's rear end
    // and the cabin's width. Unlike in BuildTail, tailZ is the bare end of the body, and since the
    // body is centred, -tailZ is its nose.
    float roofY, cabinZ, cabinL, tailZ, cw;
};
using DetailBuilder = void (*)(const Detail&);

// Every detail a car's look can list (kCarDetails), each by its name with its builder, and each where a player sees
// it best: most of them from behind.
constexpr std::pair<std::string_view, DetailBuilder> kDetailBuilders[] = {
    {"RoofSpoiler",
     [](const Detail& d) {
         // Unpacks the fields by position, as each builder here does. A field added to Detail or
         // moved within it has to be changed in all these lists; the attribute is there because a
         // builder uses only some of the names.
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "Spoiler", {0, roofY - 0.05f, s.cabinBack - 0.02f}, {cw - 0.1f, 0.05f, 0.24f}, p.paint,
               {-10, 0, 0});
     }},
    {"Ducktail",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // The negative turn raises the rear edge, as a lip on the boot does.
         Block(car, "Spoiler", {0, s.bodyTop + 0.06f, tailZ - 0.15f}, {s.width - 0.1f, 0.06f, 0.3f}, p.trim,
               {-12, 0, 0});
     }},
    {"Wing",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // The big rear wing on two posts.
         const float wingY = s.bodyTop + 0.5f, wingZ = tailZ - 0.25f;
         // Half a unit tall and centred 0.25 above the body, the posts reach exactly from the boot
         // to the wing's height.
         for (float side : {-1.f, 1.f})
             Block(car, "WingPost", {side * 0.55f, s.bodyTop + 0.25f, wingZ}, {0.06f, 0.5f, 0.12f}, p.dark);
         // The wing is 0.05 wider than the body on each side, and the end plates are centred 0.01
         // beyond that, so they close its ends without a gap.
         Block(car, "Wing", {0, wingY, wingZ}, {s.width + 0.1f, 0.06f, 0.45f}, p.trim, {-8, 0, 0});
         for (float side : {-1.f, 1.f})
             Block(car, "WingPlate", {side * (s.width / 2 + 0.06f), wingY, wingZ}, {0.03f, 0.22f, 0.5f}, p.trim);
     }},
    {"Stripes",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // Racing stripes over bonnet, roof and boot.
         for (float x : {-0.22f, 0.22f}) {
             // Runs the whole length under the cabin and rises 0.01 above the body, just enough
             // not to flicker against the paint.
             Block(car, "Stripe", {x, s.bodyTop + 0.005f, 0}, {0.2f, 0.01f, s.length + 0.01f}, p.trim);
             Block(car, "RoofStripe", {x, roofY + 0.045f, cabinZ}, {0.2f, 0.01f, cabinL + 0.05f}, p.trim);
             Block(car, "TailStripe", {x, s.bodyTop - 0.2f, tailZ + 0.02f}, {0.2f, 0.4f, 0.01f}, p.trim);
         }
     }},
    {"Scoop",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "Scoop", {0, s.bodyTop + 0.08f, -s.length * 0.25f}, {0.6f, 0.16f, 0.8f}, p.dark);
     }},
    {"Louvres",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // Slats over the rear window (an engine cover on a wedge).
         for (int i = 0; i < 4; ++i) {
             // The middle of each quarter of the window: 0.125, 0.375, 0.625 and 0.875. Height and
             // z use the same fraction, so the slats follow the glass whatever its rake; the small
             // offsets lift them off it.
             const float t = (static_cast<float>(i) + 0.5f) / 4;
             Block(car, "Louvre",
                   {0, s.bodyTop + s.cabinHeight * (1 - t) + 0.04f, s.cabinBack + s.rearRake * t + 0.03f},
                   {cw * 0.9f, 0.03f, 0.08f}, p.dark);
         }
     }},
    {"RoofRails",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         for (float side : {-1.f, 1.f})
             Block(car, "RoofRail", {side * (cw / 2 - 0.1f), roofY + 0.03f, cabinZ}, {0.05f, 0.06f, cabinL - 0.2f},
                   p.chrome);
     }},
    {"SpareWheel",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // The place depends on another detail of the same car: with a bed the wheel stands in it
         // between cab and tail, without one it hangs on the tail. The look is asked directly, so
         // the order of the two names in the data does not matter.
         if (look.Has("Bed"))
             RoundAlongX(car, "SpareWheel", {0, s.bodyTop + s.wheelRadius * 0.9f, (s.cabinBack + tailZ) / 2},
                         s.wheelRadius * 1.7f, 0.24f, p.tyre);
         else
             RoundAlongZ(car, "SpareWheel", {0, s.bodyBottom + 0.45f, tailZ + 0.14f}, s.wheelRadius * 1.7f, 0.22f,
                         p.tyre);
     }},
    {"Bed",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // The open bed behind the cab, with its sides and tailgate.
         const float bedZ = (s.cabinBack + tailZ) / 2 + 0.05f, bedL = tailZ - s.cabinBack - 0.2f;
         // For a pickup with its cabin ending at 0.55 and its tail at 2.4, the bed is 1.65 long
         // and reaches from z = 0.7 to 2.35, clear of the rear window's foot at 0.6 and meeting
         // the tailgate.
         Block(car, "Bed", {0, s.bodyTop + 0.005f, bedZ}, {s.width - 0.24f, 0.01f, bedL}, p.dark);
         for (float side : {-1.f, 1.f})
             Block(car, "BedSide", {side * (s.width / 2 - 0.06f), s.bodyTop + 0.12f, bedZ}, {0.1f, 0.24f, bedL},
                   p.paint);
         Block(car, "Tailgate", {0, s.bodyTop + 0.1f, tailZ - 0.04f}, {s.width - 0.1f, 0.22f, 0.06f}, p.trim);
     }},
    {"Bullbar",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // The bar stands in front of the nose, at -tailZ, with posts that start at the body's
         // underside; the lower bar is its counterpart behind the tail.
         for (float side : {-1.f, 1.f})
             Block(car, "BullbarPost", {side * 0.45f, s.bodyBottom + 0.4f, -tailZ - 0.18f}, {0.07f, 0.8f, 0.07f},
                   p.chrome);
         Block(car, "Bullbar", {0, s.bodyBottom + 0.75f, -tailZ - 0.18f}, {s.width * 0.8f, 0.07f, 0.07f}, p.chrome);
         Block(car, "RearBar", {0, s.bodyBottom + 0.12f, tailZ + 0.16f}, {s.width * 0.9f, 0.08f, 0.08f}, p.chrome);
     }},
    {"Snorkel",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // Starts slightly below the body's top and ends 1.15 cabin heights above it, so on usual
         // cabins it meets the head, which is placed by the roof's height instead.
         Block(car, "Snorkel", {s.width / 2 + 0.05f, s.bodyTop + s.cabinHeight * 0.55f, s.cabinFront + 0.15f},
               {0.1f, s.cabinHeight * 1.2f, 0.1f}, p.dark);
         Block(car, "SnorkelHead", {s.width / 2 + 0.05f, roofY + 0.05f, s.cabinFront + 0.1f}, {0.14f, 0.12f, 0.22f},
               p.dark);
     }},
    {"RoofLights",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "LampBar", {0, roofY + 0.08f, s.cabinFront + 0.2f}, {cw, 0.05f, 0.08f}, p.dark);
         // Fractions of the cabin's width, so the four lamps spread evenly on a narrow or a wide
         // roof.
         for (float x : {-0.45f, -0.15f, 0.15f, 0.45f})
             Block(car, "RoofLamp", {x * cw, roofY + 0.16f, s.cabinFront + 0.2f}, {0.16f, 0.14f, 0.12f}, p.amber);
     }},
    {"LightBar",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "LightBar", {0, s.bodyTop - 0.04f, tailZ + 0.018f}, {s.width * 0.8f, 0.04f, 0.03f}, p.tailBar);
     }},
    {"SidePipes",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         for (float side : {-1.f, 1.f})
             RoundAlongZ(car, "SidePipe", {side * (s.width / 2 + 0.06f), s.bodyBottom + 0.05f, 0.2f}, 0.11f,
                         s.length * 0.45f, p.chrome);
     }},
    {"RoofRack",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "Rack", {0, roofY + 0.06f, cabinZ}, {cw - 0.05f, 0.04f, cabinL - 0.2f}, p.dark);
         // The middle can is told apart by comparing with 0, which is exact here because x comes
         // straight from this list.
         for (float x : {-0.3f, 0.f, 0.3f})
             Block(car, "JerryCan", {x * cw, roofY + 0.22f, cabinZ + 0.3f}, {0.22f, 0.3f, 0.42f},
                   x == 0.f ? p.trim : p.dark);
         Block(car, "RoofBag", {0, roofY + 0.18f, cabinZ - 0.45f}, {cw * 0.7f, 0.24f, 0.6f}, p.trim);
     }},
    {"Antenna",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "Antenna", {-cw / 2 + 0.1f, roofY + 0.4f, s.cabinBack - 0.15f}, {0.02f, 0.8f, 0.02f}, p.dark,
               {-12, 0, 0});
     }},
    {"Fins",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // Tail fins rising over the rear wings.
         for (float side : {-1.f, 1.f})
             Block(car, "Fin", {side * (s.width / 2 - 0.08f), s.bodyTop + 0.14f, tailZ - 0.45f}, {0.08f, 0.28f, 0.9f},
                   p.paint, {-10, 0, 0});
     }},
    {"Intakes",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         for (float side : {-1.f, 1.f})
             Block(car, "Intake",
                   {side * (s.width / 2 + 0.005f), (s.bodyTop + s.bodyBottom) / 2 + 0.04f, s.length * 0.1f},
                   {0.02f, (s.bodyTop - s.bodyBottom) * 0.55f, 0.9f}, p.dark);
     }},
    {"RallyLights",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         for (float x : {-0.36f, -0.12f, 0.12f, 0.36f})
             RoundAlongZ(car, "RallyLight", {x * cw, roofY + 0.1f, s.cabinFront + 0.05f}, 0.2f, 0.08f, p.head);
     }},
    {"Number",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // White roundels with a dark number on the doors and the boot.
         for (float side : {-1.f, 1.f}) {
             RoundAlongX(car, "Roundel", {side * (s.width / 2 + 0.01f), (s.bodyTop + s.bodyBottom) / 2, cabinZ}, 0.5f,
                         0.01f, p.plate);
             // The number is a plain dark bar. It is centred 0.01 further out than the roundel, so
             // it lies on the disc's face instead of inside it.
             Block(car, "Digit", {side * (s.width / 2 + 0.02f), (s.bodyTop + s.bodyBottom) / 2, cabinZ},
                   {0.01f, 0.3f, 0.1f}, p.dark);
         }
         Block(car, "BootRoundel", {0, s.bodyTop + 0.005f, tailZ - 0.35f}, {0.45f, 0.01f, 0.35f}, p.plate);
     }},
    {"TwoTone",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // Covers the lower 56 percent of the body, from its underside up: centred at 0.28 of the
         // height and 0.56 of it tall. It stands 0.02 out on each side, more than the sill lines
         // do, so it hides them as well as the paint.
         Block(car, "LowerBody", {0, s.bodyBottom + (s.bodyTop - s.bodyBottom) * 0.28f, 0},
               {s.width + 0.04f, (s.bodyTop - s.bodyBottom) * 0.56f, s.length + 0.04f}, p.trim);
     }},
    {"SurfRack",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "Rack", {0, roofY + 0.05f, cabinZ}, {cw - 0.05f, 0.03f, 0.1f}, p.dark);
         Block(car, "Surfboard", {0, roofY + 0.12f, cabinZ - 0.2f}, {0.55f, 0.07f, s.length * 0.6f}, p.trim, {0, 0, 3});
         Block(car, "SurfStripe", {0, roofY + 0.16f, cabinZ - 0.2f}, {0.12f, 0.01f, s.length * 0.58f}, p.paint);
     }},
    {"SkiRack",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         Block(car, "Rack", {0, roofY + 0.05f, cabinZ}, {cw - 0.05f, 0.03f, cabinL - 0.3f}, p.dark);
         // The skis are 0.4 longer than the cabin and so stick out 0.2 at each end; the sign of x
         // gives each side its own colour.
         for (float x : {-0.3f, -0.15f, 0.15f, 0.3f})
             Block(car, "Ski", {x * cw, roofY + 0.1f, cabinZ}, {0.08f, 0.03f, cabinL + 0.4f}, x < 0 ? p.trim : p.amber);
     }},
    {"Curtains",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // A hearse's rear windows, curtained, and the chrome bars on its sides.
         for (float side : {-1.f, 1.f}) {
             // Starts 7.5 percent of the cabin's length ahead of its back and covers 45 percent of
             // it, so the front windows stay clear on a long or a short cabin.
             Block(car, "Curtain",
                   {side * (cw / 2 + 0.01f), s.bodyTop + s.cabinHeight * 0.5f, s.cabinBack - cabinL * 0.3f},
                   {0.02f, s.cabinHeight * 0.7f, cabinL * 0.45f}, p.trim);
             Block(car, "LandauBar", {side * (cw / 2 + 0.03f), s.bodyTop + s.cabinHeight * 0.6f, s.cabinBack - 0.25f},
                   {0.03f, 0.04f, 0.6f}, p.chrome, {30, 0, 0});
         }
         Block(car, "RearCurtain", {0, s.bodyTop + s.cabinHeight * 0.5f, s.cabinBack + s.rearRake * 0.5f + 0.03f},
               {cw * 0.8f, s.cabinHeight * 0.6f, 0.02f}, p.trim);
     }},
    {"Blower",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // A supercharger through the bonnet with its intake.
         Block(car, "Blower", {0, s.bodyTop + 0.16f, -s.length * 0.22f}, {0.5f, 0.3f, 0.7f}, p.chrome);
         // Rests on the blower: that one ends 0.31 above the body, where this one begins.
         Block(car, "BlowerIntake", {0, s.bodyTop + 0.42f, -s.length * 0.22f}, {0.56f, 0.22f, 0.4f}, p.dark);
     }},
    {"Underglow",
     [](const Detail& d) {
         [[maybe_unused]] const auto& [car, s, look, p, roofY, cabinZ, cabinL, tailZ, cw] = d;
         // Uses the glow material, which BuildCar makes from the car's trim, so the light under
         // the car matches its accents.
         Block(car, "Underglow", {0, s.bodyBottom - 0.05f, 0}, {s.width * 0.9f, 0.03f, s.length * 0.8f}, p.glow);
     }},
};
// Compares the counts only. A new detail needs an entry in both lists, spelt the same way, since
// BuildDetails finds its builder by name.
static_assert(std::size(kDetailBuilders) == kCarDetails.size(), "every detail the data may name has a builder");

// Runs the builder of each name the look lists and skips names without one. It works out the
// common measures once, so that the builders agree on where the roof and the tail are.
void BuildDetails(Transform& car, const Shape& s, const Look& look, const Palette& p) {
    // The roof slab ends 0.065 above the cabin; 0.07 puts roof parts just clear of it.
    const float roofY = s.bodyTop + s.cabinHeight + 0.07f;
    const float cabinZ = (s.cabinBack + s.cabinFront) / 2, cabinL = s.cabinBack - s.cabinFront;
    // Filled by position, in the order of Detail's fields. Several of them are plain floats, so a
    // swapped pair would still compile.
    const Detail detail{car, s, look, p, roofY, cabinZ, cabinL, s.length / 2, s.width - 2 * s.cabinInset};
    for (const std::string& name : look.details)
        for (const auto& [known, build] : kDetailBuilders)
            if (known == name) build(detail);
}

// Returns the unscaled parent object, which is what the controllers get to turn. Position is the
// wheel's centre in the car's space.
GameObject& BuildWheel(Transform& car, const char* name, const glm::vec3& pos, const Shape& s, const Palette& p) {
    // The wheel object turns (steering) and spins about its own x axis; its children give it a tyre and a rim.
    GameObject& wheel = GameObject::Create(name, &car);
    wheel.transform().SetLocalPosition(pos);
    RoundAlongX(wheel.transform(), "Tyre", {0, 0, 0}, s.wheelRadius * 2, s.wheelWidth, p.tyre);
    // The sign of the side the wheel is on. Rim and spoke are shifted outwards by it, so on both
    // sides they stand out of the tyre's outer face: the rim by 0.03 there, while its inner face
    // stays 0.01 inside the tyre.
    const float outer = pos.x > 0 ? 1.f : -1.f;
    RoundAlongX(wheel.transform(), "Rim", {outer * 0.02f, 0, 0}, s.wheelRadius * 1.2f, s.wheelWidth + 0.02f, p.rim);
    // A spoke bar makes the spin visible.
    Block(wheel.transform(), "Spoke", {outer * 0.03f, 0, 0}, {s.wheelWidth + 0.03f, s.wheelRadius * 1.1f, 0.08f},
          p.dark);
    return wheel;
}

// Returns a hidden emitter hung on the car, one for each rear wheel; showing and hiding its object
// is what turns the smoke on and off.
ParticleSystem& Smoke(Transform& car, const glm::vec3& pos) {
    GameObject& go = GameObject::Create("Smoke", &car);
    go.transform().SetLocalPosition(pos);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.maxParticles = 48;
    // The trail drifts towards the camera and fills much of the screen: fewer, slightly denser puffs that grow as
    // fast as before but end sooner (their faint, largest part) keep its look at about a quarter of the pixels.
    ps.emissionRate = 20;
    // At 20 puffs a second and 0.6 seconds each, about 12 are alive at once, well under the limit
    // of 48.
    ps.lifetime = 0.6f;
    ps.startSpeed = 3;
    ps.startSize = 0.6f;
    ps.endSize = 1.95f;
    ps.startColor = {0.86f, 0.86f, 0.88f, 0.85f};
    ps.endColor = {0.92f, 0.92f, 0.94f, 0};
    // Points upwards, so the puffs rise as they grow and fade out.
    ps.gravity = {0, 1.2f, 0};
    ps.spread = 0.5f;
    ps.emitBox = {0.4f, 0.1f, 0.4f};
    ps.angularVelocity = 1.5f;
    // Drift smoke shows only during a spin and on the winding maps.
    go.SetActive(false);
    return ps;
}

// Returns a hidden emitter for one exhaust pipe, with short, fast particles that shrink and turn
// from yellow to a transparent red.
ParticleSystem& Flame(Transform& car, const glm::vec3& pos) {
    GameObject& go = GameObject::Create("ExhaustFlame", &car);
    go.transform().SetLocalPosition(pos);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.maxParticles = 24;
    ps.emissionRate = 80;
    ps.lifetime = 0.14f;
    ps.startSpeed = 7;
    ps.startSize = 0.4f;
    ps.endSize = 0.08f;
    ps.startColor = {1.f, 0.85f, 0.35f, 1.f};
    ps.endColor = {1.f, 0.25f, 0.05f, 0.f};
    ps.spread = 0.12f;
    // The particles move along with the car; left in world space, they would fall behind the pipe
    // at racing speed.
    ps.worldSpace = false;
    // A burst each time the flame is shown (every gear shift, a won wall tap), not a steady flame.
    ps.loop = false;
    ps.duration = 0.6f;
    go.SetActive(false);
    return ps;
}

// Gives a controller the car's parts. Both controllers of a car are filled with the same objects,
// so either of them can drive it.
void FillController(CarController& c, const LevelSettings& car, const std::vector<GameObject*>& wheels,
                    const std::vector<GameObject*>& smokes, const std::vector<GameObject*>& flames, GameObject* shield,
                    const AudioClipPtr& turbo) {
    c.wheels = wheels;
    // The list must hold at least two wheels with the front pair first, because nothing is checked
    // here. Putting a rear wheel among the first two would make it steer.
    c.frontWheels = {wheels[0], wheels[1]};
    c.smokes = smokes;
    c.exhaustFlameFx = flames;
    c.shieldEffect = shield;
    c.engineType = car.engineType;
    c.turboBlow = turbo;
}

}  // namespace

// Builds the whole car under a new root whose origin is on the ground in the middle of the car,
// and returns that root. The index serves only to find the rarity of a car without its own look.
// Smoke, flames and shield are created hidden and handed to the controllers.
GameObject& CarBuilder::BuildCar(const LevelSettings& car, int carIndex, Transform* parent) {
    const Look look = LookOf(car, carIndex);
    const Shape& s = look.shape;
    // The copy shares the common materials by pointer; replacing these three pointers affects this
    // car alone, and it has to happen before the first part is built.
    Palette p = Shared();
    p.paint = Paint(look.paint);
    p.trim = Paint(look.trim);
    p.glow = Glowing(look.trim, 1.2f);

    GameObject& root = GameObject::Create(car.carName.empty() ? "Car" : car.carName, parent);
    root.tag = "Player";
    root.layer = kCarLayer;
    Transform& t = root.transform();

    BuildBody(t, s, look.style, p);
    BuildCabin(t, s, look.style, p);
    BuildTail(t, s, look.style, p);
    BuildDetails(t, s, look, p);

    // Wheels: the first two are the front (steering) pair.
    const float wx = s.width / 2 - s.wheelWidth / 2 + 0.06f;
    // Both axles are the same distance in from their end. A sedan 4.5 long with an inset of 0.8
    // has them at z = -1.45 and 1.45. Sideways, the tyres stand 0.06 out of the body, whatever
    // their width.
    const float frontZ = -s.length / 2 + s.axleInset;
    const float rearZ = s.length / 2 - s.axleInset;
    // FillController relies on this order.
    std::vector<GameObject*> wheels = {
        &BuildWheel(t, "WheelFrontLeft", {wx, s.wheelRadius, frontZ}, s, p),
        &BuildWheel(t, "WheelFrontRight", {-wx, s.wheelRadius, frontZ}, s, p),
        &BuildWheel(t, "WheelRearLeft", {wx, s.wheelRadius, rearZ}, s, p),
        &BuildWheel(t, "WheelRearRight", {-wx, s.wheelRadius, rearZ}, s, p),
    };
    // Just behind the rear tyres and near the ground, where a sliding wheel would raise smoke.
    std::vector<GameObject*> smokes = {
        &Smoke(t, {wx, 0.15f, rearZ + s.wheelRadius}).gameObject(),
        &Smoke(t, {-wx, 0.15f, rearZ + s.wheelRadius}).gameObject(),
    };
    // Has to stay the same test as in BuildTail, so that there is one flame for each pipe.
    const bool twin = look.style == Style::Sports || look.style == Style::Muscle || look.style == Style::Super;
    // The longer pipes end 0.205 behind the body, so the flame starts just outside them.
    const float flameZ = s.length / 2 + 0.25f;
    const float flameY = s.bodyBottom + 0.06f;
    std::vector<GameObject*> flames;
    if (twin) {
        flames = {&Flame(t, {0.42f, flameY, flameZ}).gameObject(), &Flame(t, {-0.42f, flameY, flameZ}).gameObject()};
    } else {
        flames = {&Flame(t, {-0.55f, flameY, flameZ}).gameObject()};
    }

    // A sphere stretched to the car's measures, with a margin on each axis, so it encloses long
    // and tall cars alike. It is centred a little above half the car's height.
    GameObject& shield = GameObject::Create(std::string(kShield), &t);
    shield.transform().SetLocalPosition({0, (s.bodyTop + s.cabinHeight) / 2 + 0.1f, 0});
    shield.transform().SetLocalScale({s.width + 1.4f, s.bodyTop + s.cabinHeight + 0.9f, s.length + 1.2f});
    {
        auto& r = shield.AddComponent<MeshRenderer>();
        r.mesh = SphereMesh();
        // Needs both the low alpha and the transparent flag, so the car stays visible inside. The
        // material is made per car.
        auto m = Material::Create({0.35f, 0.8f, 1.f, 0.28f});
        m->transparent = true;
        m->emission = {0.1f, 0.35f, 0.5f};
        r.material = m;
        // Otherwise the bubble would throw a solid shadow much larger than the car's.
        r.castShadows = false;
    }
    shield.SetActive(false);

    auto& shadow = root.AddComponent<BlobShadow>();
    shadow.size = s.length * 1.05f;
    shadow.opacity = 0.5f;

    // The car's volume: a box around body and cabin. Contacts with tagged track objects are found through it.
    auto& box = root.AddComponent<BoxCollider>();
    // The box stands on the ground: it is as tall as body and cabin and centred at half that, so a
    // height of 1.58 gives a centre at 0.79. Wings, racks, mirrors and the tyres' outer edges
    // stick out of it and touch nothing.
    const float height = s.bodyTop + s.cabinHeight;
    box.size = {s.width, height, s.length};
    box.center = {0, height / 2, 0};
    box.isTrigger = kCarColliderIsTrigger;
    // A kinematic body: it moves by the velocity the touch controller gives it, and wherever the wall slides put
    // it, and nothing the car touches pushes it back.
    auto& body = root.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;

    // Maps the engine type to a sound number from 1 to 3. The clamp comes before the + 1, so a
    // type outside 0..2 still names one of the three sounds: 5 gives turbo_blow3.
    const int turboIndex = std::clamp(static_cast<int>(car.engineType), 0, 2) + 1;
    const AudioClipPtr turbo = LoadSound("turbo_blow" + std::to_string(turboIndex));

    // Both controllers are put on every car and filled alike; which of them is enabled is decided
    // once, when the car is built.
    auto& touch = root.AddComponent<CarControllerMobile>();
    FillController(touch, car, wheels, smokes, flames, &shield, turbo);
    auto& keys = root.AddComponent<CarControllerKeyboard>();
    FillController(keys, car, wheels, smokes, flames, &shield, turbo);
    // Exactly one drives: the keyboard one on desktop play, the touch one otherwise.
    touch.SetEnabled(!Application::useKeyboard);
    keys.SetEnabled(Application::useKeyboard);
    return root;
}

// Builds the full-screen cover with the car's name and a stripe in its paint. Everything starts
// fully transparent, and the two animation states change only the alpha. The root and its children
// are found by the tracks through their names, so renaming "Stripe" or "Name" here means changing
// the tracks as well.
GameObject& CarBuilder::BuildFade(const LevelSettings& car, int carIndex, Transform* parent) {
    const Look look = LookOf(car, carIndex);
    const std::string name = "Fade " + car.carName;
    GameObject& root = GameObject::Create(name, parent);
    auto& rect = root.AddComponent<RectTransform>();
    rect.StretchToParent();
    // A deep shade of the car's paint, so the cover already tells which car is about to race.
    const glm::vec3 shade = look.paint * 0.35f + glm::vec3(0.03f);
    auto& img = root.AddComponent<Image>();
    img.color = {shade, 0};
    img.raycastTarget = true;  // the cover swallows taps while it is up

    // The stripe spans the full width. With pivots in the middle it reaches from 130 below the
    // screen's centre to 50 above it, and the name from 60 to 220 above, so the two do not
    // overlap.
    GameObject& stripe = GameObject::Create("Stripe", &root.transform());
    auto& sr = stripe.AddComponent<RectTransform>();
    sr.anchorMin = {0, 0.5f};
    sr.anchorMax = {1, 0.5f};
    sr.sizeDelta = {0, 180};
    sr.anchoredPosition = {0, -40};
    auto& simg = stripe.AddComponent<Image>();
    simg.color = {look.paint, 0};
    simg.raycastTarget = false;

    GameObject& label = GameObject::Create("Name", &root.transform());
    auto& lr = label.AddComponent<RectTransform>();
    lr.anchorMin = {0, 0.5f};
    lr.anchorMax = {1, 0.5f};
    lr.sizeDelta = {0, 160};
    lr.anchoredPosition = {0, 140};
    auto& text = label.AddComponent<Text>();
    text.SetText(car.carName);
    text.fontSize = 110;
    text.bold = true;
    text.color = {1, 1, 1, 0};
    text.outlineColor = {0, 0, 0, 0};
    text.raycastTarget = false;

    // FadeIn covers the screen in one second, FadeOut uncovers it in half a second (the fader's times); both run
    // in real time, because a fade may start on a frozen screen.
    auto& anim = root.AddComponent<Animator>();
    anim.useUnscaledTime = true;
    // Makes one state out of three colour tracks that run together. Each has a key at 0 and one at
    // the end with the same colour, so only the alpha moves between them.
    const auto fade = [&](const char* state, float length, float from, float to) {
        AnimationClip clip;
        clip.name = state;
        clip.length = length;
        const auto track = [&](const char* path, const glm::vec3& rgb) {
            AnimationTrack tr;
            tr.path = path;
            tr.property = AnimationTrack::Property::Color;
            tr.keys = {{0, {rgb, from}}, {length, {rgb, to}}};
            clip.tracks.push_back(std::move(tr));
        };
        // The empty path is the root itself, where the animator sits. The colours repeat those set
        // on the widgets; a different one would make the widget change colour as soon as a fade
        // starts.
        track("", shade);
        track("Stripe", look.paint);
        track("Name", glm::vec3(1));
        anim.AddState(std::move(clip));
    };
    // FadeOut starts at the alpha where FadeIn ends, so following one with the other shows no
    // jump.
    fade("FadeIn", 1.0f, 0, 1);
    fade("FadeOut", 0.5f, 1, 0);
    return root;
}

// Registers two templates per catalogue car, one for the model and one for its cover. It has to
// run before anything asks for these names.
void CarBuilder::RegisterTemplates() {
    const GameData* data = nullptr;
    try {
        data = &GameData::LoadDefault();
    } catch (const std::exception& e) {
        // No data means no names to register, so the failure is logged and the program goes on
        // without car templates.
        Log::Error("car templates: game data unavailable: {}", e.what());
        return;
    }
    for (std::size_t i = 0; i < data->cars.size(); ++i) {
        // A copy, which the two callbacks then hold for themselves; a car built much later does
        // not depend on the loaded catalogue staying where it is.
        const LevelSettings car = data->cars[i];
        const int index = static_cast<int>(i);
        // A template name given in the data wins; otherwise it is derived from the car's name, so
        // two cars without template names need different names.
        const std::string carName = car.carTemplate.empty() ? TemplateName::Car(car.carName) : car.carTemplate;
        const std::string fadeName = car.fadePanel.empty() ? TemplateName::Fade(car.carName) : car.fadePanel;
        // Only the recipe is stored here: no mesh, material or sound is made until the template is
        // used, which keeps a long catalogue cheap at start.
        TemplateLibrary::Register(
            {carName, [car, index](Transform* parent) -> GameObject& { return BuildCar(car, index, parent); }});
        TemplateLibrary::Register(
            {fadeName, [car, index](Transform* parent) -> GameObject& { return BuildFade(car, index, parent); }});
    }
}

}  // namespace vx
