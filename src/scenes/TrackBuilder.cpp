/*
 * Builds the pieces of each map's track in code (road segments, obstacles, pillars, pick-ups,
 * coins and the secret car) and registers a build function for each under its template name.
 * RegisterTemplates first keeps a copy of each map's look, then binds closures that hold a map, a
 * variant and settings by value. When a closure runs, Art finds or makes the materials of the map
 * being raced, Segment or Model bakes the meshes on first use, and the new game object shares
 * them. The kept looks, the art cache and the registered flag are static state, so the looks must
 * be kept before a template is built; otherwise LookOf falls back to a plain one.
 */
#include "scenes/TrackBuilder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/TemplateLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "run/ArrowMaterialChanger.h"
#include "scenes/props/TrackDressing.h"
#include "services/GameData.h"
#include "services/Tags.h"
#include "services/TemplateName.h"
#include "track/RoadCourse.h"

namespace vx {

namespace {

using props::Color;
using props::Hex;
using props::Vec3;

constexpr float kHalf = props::kHalfWidth;
constexpr float kWall = props::kWallWidth;
// The length of the parallel arrays below. Index i must mean the same layer in the names, the
// builders, the materials and every Baked, so a new layer goes into all of them at the same place.
// Index 0 has to stay the lit layer: BuildRoad gives shadows to that index and BuildZombie reads
// its mesh there.
constexpr int kLayers = 5;

// The layers in a fixed order, with the names of the renderers that draw them.
constexpr std::array<const char*, kLayers> kLayerNames = {"Lit", "Glow", "Terrain", "Road", "Water"};
// The pointers lead into l, so the array must not outlive it.
std::array<props::MeshBuilder*, kLayers> LayersOf(props::Layers& l) {
    return {&l.lit, &l.glow, &l.terrain, &l.road, &l.water};
}
std::array<std::shared_ptr<Material>, kLayers> MaterialsIn(const props::Materials& m) {
    return {m.lit, m.glow, m.terrain, m.road, m.water};
}
using Baked = std::array<std::shared_ptr<Mesh>, kLayers>;

// A layer nothing was drawn into stays a null mesh. Callers depend on that: ModelChild makes no
// renderer for it, and Renderer switches off one that has no mesh.
Baked Bake(props::Layers& l) {
    Baked out;
    const auto layers = LayersOf(l);
    for (int i = 0; i < kLayers; ++i)
        if (!layers[static_cast<std::size_t>(i)]->empty())
            out[static_cast<std::size_t>(i)] = layers[static_cast<std::size_t>(i)]->Build();
    return out;
}

// The emission is the colour without its alpha times the factor, so changing the alpha afterwards,
// as the shield bubble does, leaves the glow as it was.
std::shared_ptr<Material> Glow(const Color& c, float emission = 1) {
    auto m = Material::Create(c);
    m->unlit = true;
    m->emission = Vec3(c) * emission;
    return m;
}

// --- The art of one map, made on first use and kept while the map's look stays the same ---

struct SegmentArt {
    // One baked set for each look: the same course dressed with different dice. TrackDressing
    // receives them all for a segment.
    std::array<Baked, TrackBuilder::kLooks> looks;
    // Shared by all looks, since the chevrons depend only on the course.
    std::shared_ptr<Mesh> arrowsLeft, arrowsRight;
};

// A default-made value, with built false, is an empty slot: Art resets entries to it instead of
// erasing them. The ground pointers are not owned and may be null when the look names an unknown
// ground.
struct MapArt {
    bool built = false;
    Levels map = Levels::City;
    MapLook look;
    props::Palette pal;
    props::Materials mats;
    const props::GroundKind* left = nullptr;
    const props::GroundKind* right = nullptr;
    std::shared_ptr<Material> arrowOn, arrowOff, coin, ring, shieldBubble, shieldCore, hiding, ball, stand, secretBody,
        secretGlass, dark;
    // Keyed by road variant. A std::map keeps its elements in place while others are added, which
    // lets Segment return a reference into it; the same holds for models below.
    std::map<int, SegmentArt> segments;
    std::map<std::string, Baked> models;
};

// The look LookOf hands out for a map outside the kept list, so a piece can still be built before
// any game data has arrived.
MapLook DefaultLook() {
    MapLook l;
    l.road = {0.23f, 0.24f, 0.27f};
    l.ground = {0.37f, 0.55f, 0.29f};
    l.walls = {0.85f, 0.83f, 0.78f};
    l.props = {0.55f, 0.47f, 0.39f};
    l.sky = {0.56f, 0.74f, 0.9f};
    l.fog = {0.79f, 0.85f, 0.91f};
    l.fogDensity = 0.0035f;
    l.markings = {0.91f, 0.9f, 0.86f};
    l.accent = {0.22f, 0.65f, 0.88f};
    l.surface = "Asphalt";
    l.wallKind = "Barrier";
    l.pillarKind = "Striped";
    l.left.ground = l.right.ground = "Grass";
    l.obstacleKinds = {"RoadBarrier"};
    l.light.color = {1, 0.96f, 0.89f};
    l.light.ambient = {0.42f, 0.45f, 0.52f};
    return l;
}

// Needs a.look set beforehand, because the palette, the road texture and the grounds all come from
// it.
void MakeMaterials(MapArt& a) {
    a.pal = props::PaletteOf(a.look);
    a.mats = props::MakeMaterials();
    const props::SurfaceKind* surface = props::FindSurface(a.look.surface);
    if (!surface) surface = props::FindSurface("Asphalt");
    constexpr int kTextureSize = 256;
    std::vector<unsigned char> rgba;
    // The surface paints its pixels in the map's palette, so the road texture belongs to this
    // map's art and goes when the art is reset.
    surface->texture(rgba, kTextureSize, a.pal);
    a.mats.road->mainTexture = Texture::FromPixels(kTextureSize, kTextureSize, std::move(rgba));
    // An unknown ground name gives null here, and DressSegment then leaves that side without
    // ground.
    a.left = props::FindGround(a.look.left.ground);
    a.right = props::FindGround(a.look.right.ground);
    // Pick-ups keep the colours a player learns once (gold coins, a blue shield, a violet ghost) in the map's tint.
    const Color accent = a.pal.accent;
    a.arrowOn = Glow(Hex(0xffd21f), 1.2f);
    a.arrowOff = Glow(Hex(0x8a6f12), 0.5f);
    a.coin = Glow(Hex(0xffc928), 0.8f);
    a.ring = Glow(props::Mix(Hex(0x35e0ff), accent, 0.35f), 1.2f);
    a.shieldBubble = Glow(Hex(0x4fb7ff), 0.8f);
    // See-through, so the emblem in the middle of the bubble stays visible.
    a.shieldBubble->transparent = true;
    a.shieldBubble->color.a = 0.55f;
    a.shieldCore = Glow(props::Mix(Hex(0xe9f6ff), accent, 0.25f), 1);
    a.hiding = Glow(props::Mix(Hex(0xb15cff), accent, 0.2f), 1);
    a.ball = Material::Create(props::Mix(Hex(0xff6a1a), accent, 0.5f));
    a.stand = Material::Create(props::Shade(a.pal.walls, 0.6f));
    a.secretBody = Material::Create(props::Mix(Hex(0x1d1f24), accent, 0.25f));
    a.secretGlass = Glow(Hex(0xff3030), 1);
    a.dark = Material::Create(Hex(0x2a2b2e));
}

// A function static, so the cache exists from its first use whatever order other statics start in.
std::map<Levels, MapArt>& AllArt() {
    static std::map<Levels, MapArt> art;
    return art;
}

// The art of the maps raced most recently is kept; older maps' art goes (pieces still alive keep their own meshes),
// so a long session over every map does not hold all of them.
constexpr int kKeptMaps = 2;

// Returns the map's art, making it when the slot is empty or the look has changed since it was
// made. The reference stays valid because entries are never erased, but its contents are emptied
// once enough other maps have been built.
MapArt& Art(Levels map) {
    static std::map<Levels, uint64_t> lastUse;
    static uint64_t clock = 0;
    std::map<Levels, MapArt>& all = AllArt();
    MapArt& a = all[map];
    const MapLook& look = TrackBuilder::LookOf(map);
    // Comparing whole looks is what notices game data handed over again with changed colours or
    // kinds; the old meshes and materials carry the old palette and cannot be patched.
    if (!a.built || !(a.look == look)) {
        // Forget all but the most recently used others.
        std::vector<Levels> order;
        // Only slots with art count. Those already emptied would otherwise take up places among
        // the kept ones.
        for (const auto& [other, art] : all)
            if (other != map && art.built) order.push_back(other);
        // Most recently used first. Each built map has a stamp, because the end of this function
        // sets one on every call.
        std::sort(order.begin(), order.end(), [&](Levels x, Levels y) { return lastUse[x] > lastUse[y]; });
        // One place is taken by the map being built, hence the minus one. With two kept maps,
        // building a third after City and then another gives the order {other, City}; index 1,
        // City, is emptied.
        for (std::size_t i = kKeptMaps - 1; i < order.size(); ++i) all[order[i]] = MapArt{};
        // Drops the old segments and models along with the materials, so nothing baked for the
        // former look is found by its key later.
        a = MapArt{};
        a.built = true;
        a.map = map;
        a.look = look;
        MakeMaterials(a);
    }
    // Stamped on cache hits too, so the order follows use and not the time of building.
    lastUse[map] = ++clock;
    return a;
}

// The map whose look dresses a track template: the race being played, so that every car's templates look like
// the map it races; outside a race, the template's own theme.
Levels Dressed(Levels theme) {
    // Asked at each build and not at registration, so one registered template can take a different
    // map's look in the next race. A scene name that is no map gives no value and the theme
    // stands.
    if (auto raced = LevelFromName(SceneManager::ActiveSceneName())) return *raced;
    return theme;
}

// The context writes into out, so the caller must keep the layers until they are baked. It spans
// one segment in its own frame, with the origin at y 0.
props::Context ContextFor(MapArt& a, props::Layers& out, props::Dice& dice, int variant) {
    props::Context c{out, a.pal, dice, TrackBuilder::CourseOf(a.map, variant)};
    c.left = a.left;
    c.right = a.right;
    const TrackBuilder::Extent e = TrackBuilder::ExtentOf(a.map);
    // The extent gives both distances as positive numbers, so the one behind changes sign: 20
    // behind and 180 ahead would give y from -20 to 180.
    c.near = -e.behind;
    c.far = e.ahead;
    return c;
}

// --- Road segment ---

void LayRoad(props::Context& c, float tile) {
    // The road between (and under) the walls, its texture spanning the width and repeating every `tile` along.
    props::MeshBuilder& m = c.out.road;
    // A straight road is a single quad over the whole length; a winding one is cut every 5 units
    // so that the quads can follow the edges.
    const float step = c.course.winding() ? 5.f : c.far - c.near;
    // The 0.01 margin stops a sliver of a last piece when the summed steps end a hair short of the
    // far end.
    for (float y = c.near; y < c.far - 0.01f; y += step) {
        const float yb = std::min(c.far, y + step);
        // Indices count from the vertices already in the layer, because each piece appends to the
        // same mesh.
        const uint32_t base = static_cast<uint32_t>(m.mesh.vertices.size());
        const float w = props::kWallWidth;
        // Counter-clockwise seen from above, to agree with the upward normal. Both edges reach a
        // wall's width further out, so the road continues under the walls.
        const Vec3 corners[4] = {{c.course.Edge(-1, y) - w, y, 0},
                                 {c.course.Edge(1, y) + w, y, 0},
                                 {c.course.Edge(1, yb) + w, yb, 0},
                                 {c.course.Edge(-1, yb) - w, yb, 0}};
        // The lengthwise coordinate comes from y itself and not from the piece, so the texture
        // runs on across joins: with a tile of 10, the piece from 5 to 10 covers 0.5 to 1 and the
        // next starts at 1.
        const glm::vec2 uvs[4] = {{0, y / tile}, {1, y / tile}, {1, yb / tile}, {0, yb / tile}};
        for (int k = 0; k < 4; ++k) {
            m.mesh.vertices.push_back(corners[k]);
            m.mesh.normals.push_back({0, 0, 1});
            m.mesh.uvs.push_back(uvs[k]);
            m.mesh.colors.push_back(Color(1));
        }
        m.mesh.indices.insert(m.mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A winding road's shoulders: ground at road level from the walls out to where the roadside begins.
void LayShoulders(props::Context& c) {
    // A straight segment gets no strip here; its roadside is left to the ground kinds.
    if (!c.course.winding()) return;
    const Color verge = props::Mix(c.pal.road, c.pal.ground, 0.55f);
    for (float side : {-1.f, 1.f})
        for (float y = c.near; y < c.far - 0.01f; y += 5) {
            const float yb = std::min(c.far, y + 5);
            const float a0 = c.course.Edge(side, y) + side * props::kWallWidth, a1 = c.course.Outer(side, y);
            const float b0 = c.course.Edge(side, yb) + side * props::kWallWidth, b1 = c.course.Outer(side, yb);
            // No strip where the roadside starts right at the wall at both ends; the quad would
            // have no area. If only one end has closed up, the strip is still drawn as a wedge.
            if (std::abs(a1 - a0) < 0.01f && std::abs(b1 - b0) < 0.01f) continue;
            // On side -1 the outer line has the smaller x, so the ends are sorted to keep the same
            // corner order on both sides: -12 and -20 become lo -20 and hi -12.
            const float lo0 = std::min(a0, a1), hi0 = std::max(a0, a1), lo1 = std::min(b0, b1), hi1 = std::max(b0, b1);
            c.out.terrain.Quad({lo0, y, 0.01f}, {hi0, y, 0.01f}, {hi1, yb, 0.01f}, {lo1, yb, 0.01f}, verge);
        }
}

// Needs a spacing above zero, or the loops below would never reach the far end.
void PlaceProps(props::Context& c, const props::PropKind& kind, float side) {
    if (kind.acrossRoad) {
        // Starting half a spacing in leaves an equal share at the segment's start: from y -20 with
        // a spacing of 40, pieces stand at 0, 40, 80 and so on.
        for (float y = c.near + kind.spacing / 2; y < c.far; y += kind.spacing) kind.build(c, {0, y});
        return;
    }
    // A random start within one spacing and steps of 85 to 115 percent of it break up the rhythm.
    // With a spacing of 20 the gaps run from 17 to 23.
    for (float y = c.near + c.dice.Range(0, kind.spacing); y < c.far; y += kind.spacing * c.dice.Range(0.85f, 1.15f))
        kind.build(c, {side, y});
}

// Draws everything into the context's layers. The kinds draw from the same dice one after another,
// so adding or moving a prop name in the look also shifts the props placed after it.
void DressSegment(MapArt& a, props::Context& c) {
    const MapLook& look = a.look;
    const props::SurfaceKind* surface = props::FindSurface(look.surface);
    if (!surface) surface = props::FindSurface("Asphalt");
    LayRoad(c, surface->tileLength);
    LayShoulders(c);
    surface->details(c, c.near, c.far);
    // Side 1 is left and -1 is right, here and in the borders, props and arrows.
    if (a.left) a.left->build(c, 1, c.near, c.far);
    if (a.right) a.right->build(c, -1, c.near, c.far);
    // An unknown wall kind only leaves the wall undrawn; the colliders from Border do not depend
    // on it.
    if (const props::WallKind* wall = props::FindWall(look.wallKind)) {
        wall->build(c, 1, c.near, c.far);
        wall->build(c, -1, c.near, c.far);
    }
    // Kinds that span the road wait here until all the lists have been read, so one named in the
    // general list and again for a side is built once and not on top of itself.
    std::vector<const props::PropKind*> across;
    // Side 0 stands for both sides. A name that matches no prop kind is passed over silently.
    const auto place = [&](const std::string& name, float side) {
        const props::PropKind* kind = props::FindProp(name);
        if (!kind) return;
        if (kind->acrossRoad) {
            if (std::find(across.begin(), across.end(), kind) == across.end()) across.push_back(kind);
            return;
        }
        if (side != 0) {
            PlaceProps(c, *kind, side);
        } else {
            PlaceProps(c, *kind, 1);
            PlaceProps(c, *kind, -1);
        }
    };
    for (const std::string& name : look.propKinds) place(name, 0);
    for (const std::string& name : look.left.props) place(name, 1);
    for (const std::string& name : look.right.props) place(name, -1);
    for (const props::PropKind* kind : across) PlaceProps(c, *kind, 0);
}

// Wall-tap chevrons on the road beside each wall, pointing at it.
std::shared_ptr<Mesh> Chevrons(const props::Course& course, float pointing) {
    props::MeshBuilder m;
    // Rows at y 0, 12 and so on to 168 make 15 rows; each has two marks of two bars, 60 boxes in
    // one mesh.
    for (float y = 0; y < 180; y += 12)
        for (float k = 0; k < 2; ++k) {
            // Measured inwards from the road's edge: with the edge at 10 on side 1, the two marks
            // sit at x 4.5 and 6.1. Following the edge keeps them beside the wall on a winding
            // course too.
            const float x = course.Edge(pointing, y) - pointing * (5.5f - k * 1.6f);
            for (float turn : {35.f, -35.f}) {
                glm::mat4 at = glm::translate(glm::mat4(1), {x, y + pointing * turn / 35.f * 0.6f, 0.03f});
                at = glm::rotate(at, glm::radians(pointing * turn), {0, 0, 1});
                m.Box(glm::scale(at, {2.2f, 0.45f, 0.05f}), Color(1));
            }
        }
    return m.Build();
}

// Bakes all looks of a variant at once on its first use, so that first build is the slow one and
// later ones only look the variant up.
const SegmentArt& Segment(MapArt& a, int variant) {
    auto it = a.segments.find(variant);
    if (it != a.segments.end()) return it->second;
    SegmentArt art;
    for (int look = 0; look < TrackBuilder::kLooks; ++look) {
        props::Layers layers;
        // The map's name and a number pick the dice. Sixteen numbers are set aside for each
        // variant, so variant 1 starts at 16 and no two segments share one as long as kLooks does
        // not exceed 16.
        props::Dice dice(props::Seed(LevelName(a.map), variant * 16 + look));
        props::Context c = ContextFor(a, layers, dice, variant);
        DressSegment(a, c);
        art.looks[static_cast<std::size_t>(look)] = Bake(layers);
    }
    const props::Course course = TrackBuilder::CourseOf(a.map, variant);
    art.arrowsLeft = Chevrons(course, 1);
    art.arrowsRight = Chevrons(course, -1);
    // The returned reference leads to the stored copy, which stays put when further variants are
    // added.
    return a.segments.emplace(variant, std::move(art)).first->second;
}

// A null mesh is allowed and leaves the renderer switched off. BuildRoad uses this to make all
// five renderers first and let TrackDressing choose their meshes.
GameObject& Renderer(Transform& parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                     bool shadows = false) {
    auto& go = GameObject::Create(name, &parent);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(mat);
    r.castShadows = shadows;
    r.enabled = r.mesh != nullptr;
    return go;
}

// Makes the colliders of one side; the visible wall is part of the baked look. The child of the
// road is returned so that BuildRoad can add it as a part.
GameObject& Border(Transform& road, const char* name, float side, const props::Course& course,
                   const TrackBuilder::Extent& e, const TrackSettings& ring) {
    auto& border = GameObject::Create(name, &road);
    // The segment does not lie evenly about its origin, so the box needs a centre of its own: 20
    // behind and 180 ahead give a length of 200 and a middle at 80.
    const float length = e.ahead + e.behind, mid = (e.ahead - e.behind) / 2;
    // The solid wall keeps the car on the road; the trigger (inner face) is what the car, itself a trigger, meets:
    // deadly on a plain segment, the start of the wall slide on a wall-tap one. It runs from just behind where the
    // car comes onto the segment to where the segment is recycled, beyond the segment's own ground: the next
    // segment's face begins only after that, and a car meeting the wall in between would leave the road.
    if (!course.winding()) {
        // The border's origin lies on the wall's centre line, half a wall outside the road's edge,
        // and the boxes below are measured from there.
        border.transform().SetLocalPosition({side * (kHalf + kWall / 2), 0, 0});
        auto& solid = border.AddComponent<BoxCollider>();
        solid.center = {0, mid, 0.6f};
        solid.size = {kWall, length, 1.2f};
        // Whichever reaches further wins: with 180 ahead and recycling after 210, the trigger runs
        // from -20 to 210, so it is 230 long with its centre at 95.
        const float from = -20, to = std::max(e.ahead, ring.recycleAfter);
        auto& trigger = border.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        // Widening by 0.8 and shifting by 0.4 towards the road leaves the outer face flush with
        // the solid wall and moves the inner one 0.8 into the road, so the car meets the trigger
        // before the wall.
        trigger.center = {-side * 0.4f, (from + to) / 2, 0.8f};
        trigger.size = {kWall + 0.8f, to - from, 1.6f};
        return border;
    }
    // A winding wall is a run of straight pieces, each a turned child with its deadly inner face; the course's
    // edges are straight between their corners, so a few pieces follow them exactly.
    std::vector<Vec3> corners;
    // A point on the wall's centre line, the same line the straight border sits on.
    const auto at = [&](float y) { return Vec3(course.Edge(side, y) + side * kWall / 2, y, 0); };
    corners.push_back(at(-e.behind));
    constexpr float kStep = 1;
    // Walks the wall one unit at a time but keeps a point only where the direction changes, so a
    // long straight stretch becomes one piece.
    for (float y = -e.behind + kStep; y < e.ahead; y += kStep) {
        const Vec3 p = at(y), q = at(std::min(e.ahead, y + kStep));
        const Vec3 a = glm::normalize(p - corners.back()), b = glm::normalize(q - p);
        // A dot product of 0.99995 is a turn of about 0.6 degrees. Smaller bends are passed over,
        // but as the direction is taken from the last kept corner, a slow drift still adds up to a
        // new one.
        if (glm::dot(a, b) < 0.99995f) corners.push_back(p);
    }
    corners.push_back(at(e.ahead));
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const Vec3 a = corners[i], b = corners[i + 1];
        // Pieces that end before -20 are left out, to match where the straight wall's trigger
        // starts. A piece that crosses -20 is kept whole.
        if (b.y < -20) continue;
        const Vec3 d = b - a;
        const float length = glm::length(d);
        auto& piece = GameObject::Create("Wall", &border.transform());
        piece.transform().SetLocalPosition((a + b) * 0.5f);
        // The angle is measured from +y towards +x, while a positive turn about z goes from +y
        // towards -x, hence the minus. For d = (1, 1) the angle is 45 degrees and the piece turns
        // by -45, which brings its y onto d.
        piece.transform().SetLocalRotation(glm::angleAxis(-std::atan2(d.x, d.y), Vec3(0, 0, 1)));
        auto& trigger = piece.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.center = {-side * 0.4f, 0, 0.8f};
        // The extra 0.3 makes each piece reach 0.15 past both ends, so neighbours overlap and no
        // gap opens at a corner.
        trigger.size = {kWall + 0.8f, length + 0.3f, 1.6f};
    }
    return border;
}

// The arrows start on the bright material; both materials belong to the map's art and are shared
// by all its arrows.
GameObject& Arrows(Transform& road, const char* name, std::shared_ptr<Mesh> mesh, const MapArt& a) {
    auto& arrows = Renderer(road, name, std::move(mesh), a.arrowOn);
    auto& blink = arrows.AddComponent<ArrowMaterialChanger>();
    blink.arrowMats = {a.arrowOn, a.arrowOff};
    return arrows;
}

// Puts together one segment from shared meshes and its own colliders. The meshes, the course and
// the extent are all taken for a.map, the map it is dressed as, so that walls drawn and walls hit
// agree.
GameObject& BuildRoad(Levels map, int variant, const TrackSettings& ring, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    const SegmentArt& seg = Segment(a, variant);
    const props::Course course = TrackBuilder::CourseOf(a.map, variant);
    auto& road = GameObject::Create("Road", parent);
    Transform& t = road.transform();
    GameObject& left = Arrows(t, "Arrows Left", seg.arrowsLeft, a);
    GameObject& right = Arrows(t, "Arrows Right", seg.arrowsRight, a);
    const TrackBuilder::Extent extent = TrackBuilder::ExtentOf(a.map);
    GameObject& leftBorder = Border(t, "LeftBorder", 1, course, extent, ring);
    GameObject& rightBorder = Border(t, "RightBorder", -1, course, extent, ring);
    auto& dressing = GameObject::Create("Dressing", &t);
    auto& d = road.AddComponent<TrackDressing>();
    const auto mats = MaterialsIn(a.mats);
    for (int i = 0; i < kLayers; ++i) {
        // Made without meshes but in layer order, since renderer i has to match entry i of every
        // look handed over below. Only the lit layer casts shadows.
        GameObject& r = Renderer(dressing.transform(), kLayerNames[static_cast<std::size_t>(i)], nullptr,
                                 mats[static_cast<std::size_t>(i)], i == 0);
        d.renderers.push_back(r.GetComponent<MeshRenderer>());
    }
    // Copies the shared pointers, so this segment keeps its meshes even after Art has emptied the
    // map's slot.
    for (const Baked& look : seg.looks) d.looks.emplace_back(look.begin(), look.end());
    for (GameObject* part : {&left, &right, &leftBorder, &rightBorder, &dressing}) d.AddPart(part->transform());
    // Comes last, once the renderers, looks and parts it works with are all in place.
    d.Apply();
    return road;
}

// --- Track objects ---
// Obstacles are modelled upright in the container's frame; their dressing keeps them so whatever turn the map's
// rules give them. Their collider is as deep as it is tall, so it fits whichever of the root's axes ends up upright.

// A model's meshes, made once per map and key.
const Baked& Model(MapArt& a, const std::string& key, const std::function<void(props::Context&)>& build) {
    // On a hit the stored meshes are returned and build is not called, so whatever it would have
    // drawn differently this time has no effect. What should differ needs a key of its own.
    auto it = a.models.find(key);
    if (it != a.models.end()) return it->second;
    props::Layers layers;
    props::Dice dice(props::Seed(key, 0));
    // Always the course of variant 0, which costs nothing as CourseOf gives all variants of a map
    // the same one.
    props::Context c = ContextFor(a, layers, dice, 0);
    build(c);
    return a.models.emplace(key, Bake(layers)).first->second;
}

GameObject& ModelRoot(const char* name, std::string_view tag, Transform* parent, float width, float depth) {
    auto& go = GameObject::Create(name, parent);
    go.tag = std::string(tag);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // At least 1.3 each way, used for both y and z: a depth of 2 gives a box 2.6 deep and tall, a
    // depth of 4 gives 4.
    const float reach = std::max(1.3f, depth / 2);
    box.size = {width, 2 * reach, 2 * reach};
    return go;
}

// Layers without a mesh get no child at all here, unlike a road segment, because an obstacle's
// look is fixed once built.
GameObject& ModelChild(GameObject& root, const Baked& meshes, const MapArt& a) {
    auto& model = GameObject::Create("Model", &root.transform());
    const auto mats = MaterialsIn(a.mats);
    for (int i = 0; i < kLayers; ++i)
        if (meshes[static_cast<std::size_t>(i)])
            Renderer(model.transform(), kLayerNames[static_cast<std::size_t>(i)], meshes[static_cast<std::size_t>(i)],
                     mats[static_cast<std::size_t>(i)], true);
    auto& d = root.AddComponent<TrackDressing>();
    d.AddPart(model.transform());
    return model;
}

GameObject& BuildObstacle(Levels map, int variant, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    const std::vector<std::string>& kinds = a.look.obstacleKinds;
    // Variants wrap around the look's list, so with three kinds variant 4 takes the second. The
    // empty check also keeps the remainder from dividing by zero.
    const props::ObstacleKind* kind =
        kinds.empty() ? nullptr : props::FindObstacle(kinds[static_cast<std::size_t>(variant) % kinds.size()]);
    // Reached by an empty list as well as by a name no obstacle kind has.
    if (!kind) kind = props::FindObstacle("RoadBarrier");
    const Baked& meshes = Model(a, "Obstacle/" + std::string(kind->name),
                                [kind, variant](props::Context& c) { kind->build(c, variant); });
    GameObject& root = ModelRoot("Obstacle", tags::kObstacle, parent, kind->width, kind->depth);
    ModelChild(root, meshes, a);
    return root;
}

GameObject& BuildSnowman(Levels map, int variant, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    static constexpr std::array<unsigned, 3> kScarf = {0xc8372d, 0x2a5ad8, 0x2f8a4a};
    const Color scarf = Hex(kScarf[static_cast<std::size_t>(variant) % kScarf.size()]);
    // The 3 in the key has to equal the number of scarf colours. Then variants 1 and 4 share both
    // the key and the scarf; with unequal numbers, one key would stand for two colours.
    const Baked& meshes = Model(a, "Snowman" + std::to_string(variant % 3), [scarf](props::Context& c) {
        props::SnowmanShape(c.out.lit, props::Place({0, 0, 0}, 0, 1.05f), scarf);
    });
    GameObject& root = ModelRoot("Snowman", tags::kSnowman, parent, 1.8f, 2.6f);
    ModelChild(root, meshes, a);
    return root;
}

// A zombie: limbs of its own so that "Zombie_Walk" can swing them.
GameObject& BuildZombie(Levels map, int variant, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    static constexpr std::array<unsigned, 3> kShirts = {0x4a5a3a, 0x5a2e2e, 0x34445a};
    const Color shirt = Hex(kShirts[static_cast<std::size_t>(variant) % kShirts.size()]);
    const Color skin = Hex(0x7a9a6a), trousers = Hex(0x2a2a30);
    GameObject& root = ModelRoot("Zombie", tags::kZombie, parent, 1.4f, 2.6f);
    // Puts the object at the joint and shifts the box away from it, so that turning the object
    // swings the limb about its end. A leg hangs from 0.9 with its box centred 0.45 lower and 0.9
    // tall, so the foot reaches 0.
    const auto part = [&](Transform& at, const char* name, const Vec3& pivot, const Vec3& offset, const Vec3& size,
                          const Color& c) -> GameObject& {
        const Baked& meshes = Model(a, "Zombie" + std::to_string(variant % 3) + "/" + name,
                                    [&](props::Context& ctx) { ctx.out.lit.Box(offset, size, c); });
        auto& go = GameObject::Create(name, &at);
        go.transform().SetLocalPosition(pivot);
        auto& r = go.AddComponent<MeshRenderer>();
        // The box is drawn into the lit layer only, so the other entries are null.
        r.mesh = meshes[0];
        r.material = a.mats.lit;
        return go;
    };
    // Torso, head and arms hang from Body and move with its bob and roll; the legs hang from Model
    // directly, so the feet do not rise with it.
    auto& model = GameObject::Create("Model", &root.transform());
    auto& body = GameObject::Create("Body", &model.transform());
    part(body.transform(), "Torso", {0, 0, 1.2f}, {0, 0, 0}, {0.55f, 0.3f, 0.65f}, shirt);
    part(body.transform(), "Head", {0, -0.08f, 1.66f}, {0, 0, 0}, {0.3f, 0.3f, 0.32f}, skin);
    for (float x : {-1.f, 1.f}) {
        part(body.transform(), x < 0 ? "ArmRight" : "ArmLeft", {x * 0.36f, 0, 1.45f}, {0, -0.32f, 0},
             {0.14f, 0.66f, 0.14f}, skin);
        part(model.transform(), x < 0 ? "LegRight" : "LegLeft", {x * 0.15f, 0, 0.9f}, {0, 0, -0.45f},
             {0.2f, 0.22f, 0.9f}, trousers);
    }
    auto& d = root.AddComponent<TrackDressing>();
    d.AddPart(model.transform());
    // The shamble: legs swing, arms reach and sway, the body bobs and rolls.
    auto& anim = model.AddComponent<Animator>();
    AnimationClip walk;
    walk.name = "Zombie_Walk";
    walk.length = 1.2f;
    walk.loop = true;
    // Half the cycle goes to the far pose and half back. The last key repeats the first, so the
    // loop closes without a jump. Paths start at Model, which carries the animator, and must match
    // the object names given above.
    const auto swing = [&](const char* path, float from, float to, float roll) {
        AnimationTrack tr;
        tr.path = path;
        tr.property = AnimationTrack::Property::Rotation;
        tr.keys = {{0, {from, roll, 0, 0}}, {0.6f, {to, -roll, 0, 0}}, {1.2f, {from, roll, 0, 0}}};
        walk.tracks.push_back(std::move(tr));
    };
    // The legs run in opposite phase, and the arms below likewise, so one side goes forward while
    // the other goes back.
    swing("LegLeft", 25, -25, 0);
    swing("LegRight", -25, 25, 0);
    swing("Body/ArmLeft", -10, 12, 6);
    swing("Body/ArmRight", 12, -10, -6);
    swing("Body", 4, -4, 5);
    AnimationTrack bob;
    bob.path = "Body";
    bob.property = AnimationTrack::Property::Position;
    // Two rises in each 1.2 second cycle, one for each swing of the legs. The keys start from zero
    // because Body rests at Model's origin.
    bob.keys = {{0, {0, 0, 0, 0}},
                {0.3f, {0, 0, 0.08f, 0}},
                {0.6f, {0, 0, 0, 0}},
                {0.9f, {0, 0, 0.08f, 0}},
                {1.2f, {0, 0, 0, 0}}};
    walk.tracks.push_back(std::move(bob));
    anim.AddState(std::move(walk));
    return root;
}

// A pillar pair stand: a column by the road with a ball on a low pedestal in the lane. `lateral` moves the model
// along the pillar's own z (the road's lateral axis once the spawner has turned it) and `lift` raises it, so that
// the spawner's placement puts the ball near x = +-9.5 and the column near the wall.
GameObject& BuildPillar(Levels map, float lateral, float columnSide, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    const props::PillarKind* kind = props::FindPillar(a.look.pillarKind);
    if (!kind) kind = props::FindPillar("Striped");
    // One mesh for all maps: the colour comes from the map's stand material, so only the shape is
    // shared.
    static const auto pedestal = [] {
        props::MeshBuilder m;
        m.Add(props::UnitCylinder(10), glm::scale(glm::translate(glm::mat4(1), {0, 0.3f, 0}), {1.2f, 0.6f, 1.2f}),
              Color(1));
        return m.Build();
    }();
    static const auto ballMesh = Mesh::Sphere(14);
    const float lift = 4.6f;
    auto& go = GameObject::Create("Pillar", parent);
    auto& column = GameObject::Create("Column", &go.transform());
    // The column stands 3 from the ball along z, on the side columnSide gives: at 3.8 for a
    // lateral of 0.8 and side 1, at 7.7 for 10.7 and side -1.
    column.transform().SetLocalPosition({0, lift, lateral + columnSide * 3.0f});
    // The column is modelled upright on z; the pillar's own up is y.
    column.transform().SetLocalEulerAngles({-90, 0, 0});
    const Baked& col =
        Model(a, "PillarColumn/" + std::string(kind->name), [kind](props::Context& c) { kind->build(c, 6); });
    const auto mats = MaterialsIn(a.mats);
    for (int i = 0; i < kLayers; ++i)
        if (col[static_cast<std::size_t>(i)])
            Renderer(column.transform(), kLayerNames[static_cast<std::size_t>(i)], col[static_cast<std::size_t>(i)],
                     mats[static_cast<std::size_t>(i)], true);
    // The box sits on the pillar and not on the turned column, so its height runs along y: 6 tall
    // about lift + 3, it spans 4.6 to 10.6.
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, lift + 3, lateral + columnSide * 3.0f};
    box.size = {1.4f, 6, 1.4f};
    auto& stand = GameObject::Create("Pedestal", &go.transform());
    stand.transform().SetLocalPosition({0, lift, lateral});
    Renderer(stand.transform(), "Stand", pedestal, a.stand, true);
    // The ball the car kicks; its parent (the pillar) goes when it is kicked.
    auto& ball = GameObject::Create("Ball", &go.transform());
    ball.tag = tags::kBall;
    // A radius of 0.5 scaled by 1.4 is 0.7, so a centre 1.3 above lift puts the ball's underside
    // at 0.6, the pedestal's top. Changing the scale or the pedestal's height means changing this
    // too.
    ball.transform().SetLocalPosition({0, lift + 1.3f, lateral});
    ball.transform().SetLocalScale(Vec3(1.4f));
    {
        auto& r = ball.AddComponent<MeshRenderer>();
        r.mesh = ballMesh;
        r.material = a.ball;
    }
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    auto& body = ball.AddComponent<Rigidbody>();
    // Without gravity the ball stays where it was placed until something moves it.
    body.useGravity = false;
    body.mass = 2;
    // A fast ball covers a long way in one physics step; continuous detection keeps it from
    // passing through thin colliders in between.
    body.continuousCollision = true;
    return go;
}

// Pick-ups are modelled in the container's frame through a root turned so that their own y is up.
std::shared_ptr<Mesh> Merge(std::initializer_list<std::pair<const Mesh*, glm::mat4>> parts) {
    // Copies the parts into one mesh, so several shapes need a single renderer. The source
    // pointers are used only during the call.
    auto m = std::make_shared<Mesh>();
    for (auto& [mesh, at] : parts) m->Append(*mesh, at);
    // Done once after the last part, so the bounds cover all of them.
    m->RecalculateBounds();
    return m;
}

GameObject& PickUpRoot(const char* name, std::string_view tag, Transform* parent) {
    auto& go = GameObject::Create(name, parent);
    go.tag = tag;
    // Own y up, own z towards the car, in the track container's frame.
    go.transform().SetLocalEulerAngles({90, 90, 90});
    return go;
}

// For shapes that always have a mesh: unlike Renderer it neither switches off for a null one nor
// offers shadows.
GameObject& Part(Transform& parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    auto& go = GameObject::Create(name, &parent);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(mat);
    r.castShadows = false;
    return go;
}

GameObject& BuildTurn360(Levels map, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    auto& go = PickUpRoot("Turn360", tags::kTurn360, parent);
    // The torus is a temporary, but it lives until Merge has returned, which is long enough for
    // the raw pointer. The result is static: the shape is the same on every map and only the
    // material differs.
    static const auto ring =
        Merge({{Mesh::Torus(0.5f, 0.08f, 32).get(),
                glm::scale(glm::rotate(glm::mat4(1), glm::radians(90.f), {1, 0, 0}), Vec3(4.5f))}});
    Part(go.transform(), "Ring", ring, a.ring);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Own z faces the car, so 1.5 is the depth along the road and the 4 by 4 face covers the ring.
    box.size = {4, 4, 1.5f};
    return go;
}

GameObject& BuildShield(Levels map, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    auto& go = PickUpRoot("Shield", tags::kShield, parent);
    // The emblem reaches from about -0.7 to 0.6 in y, well inside the bubble, which reaches 1.2
    // each way.
    static const auto emblem = Merge({{&props::UnitBox(), props::BoxAt({0, 0.2f, 0}, {0.9f, 0.8f, 0.25f})},
                                      {&props::UnitSphere(10), props::BoxAt({0, -0.25f, 0}, {0.9f, 0.9f, 0.25f})}});
    static const auto bubble = Merge({{&props::UnitSphere(16), glm::scale(glm::mat4(1), Vec3(2.4f))}});
    Part(go.transform(), "Emblem", emblem, a.shieldCore);
    Part(go.transform(), "Bubble", bubble, a.shieldBubble);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2.4f, 2.4f, 2.4f};
    return go;
}

GameObject& BuildHiding(Levels map, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    auto& go = PickUpRoot("Hiding", tags::kHiding, parent);
    static const auto ghost = Merge({{&props::UnitSphere(12), props::BoxAt({0, 0.3f, 0}, {1.6f, 1.6f, 1.6f})},
                                     {&props::UnitCone(12), props::BoxAt({0, -0.6f, 0}, {1.6f, 1.4f, 1.6f})}});
    Part(go.transform(), "Ghost", ghost, a.hiding);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Wider than the ghost itself, 2.2 against 1.6, so a car passing 0.3 beside it still touches
    // the trigger.
    box.size = {2.2f, 2.4f, 2.2f};
    return go;
}

GameObject& BuildCoin(Levels map, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    // The spawner turns coins to (70, 0, 0) in the container: own y nearly up, own z facing the car.
    auto& go = GameObject::Create("Coin", parent);
    // The root is left unturned here, unlike the other pick-ups, as the spawner sets the coin's
    // rotation itself.
    go.tag = tags::kCoin;
    static const auto disc =
        Merge({{&props::UnitCylinder(20),
                glm::scale(glm::rotate(glm::mat4(1), glm::radians(90.f), {1, 0, 0}), {1.6f, 0.25f, 1.6f})}});
    auto& body = Part(go.transform(), "Disc", disc, a.coin);
    // The disc is raised on its own y while the root stays at the spawn point. The trigger below
    // carries the same 1.4 and must move with it.
    body.transform().SetLocalPosition({0, 1.4f, 0});
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, 1.4f, 0};
    box.size = {2, 2, 1};
    return go;
}

GameObject& BuildSecretCar(Levels map, Transform* parent) {
    MapArt& a = Art(Dressed(map));
    // An oncoming dark car: own y up, own z towards the player (the spawner keeps this root rotation).
    auto& go = GameObject::Create("SecretCar", parent);
    go.transform().SetLocalEulerAngles({90, 90, 90});
    auto& model = GameObject::Create("Model", &go.transform());
    // The wheels stand at 0 in the model's frame (centre 0.38, radius 0.38), so this puts them
    // 1.25 below the root. The trigger is centred on the root and does not follow this shift.
    model.transform().SetLocalPosition({0, -1.25f, 0});
    static const auto body = Merge({{&props::UnitBox(), props::BoxAt({0, 0.75f, 0}, {2.1f, 0.8f, 4.6f})},
                                    {&props::UnitBox(), props::BoxAt({0, 1.45f, -0.3f}, {1.8f, 0.65f, 2.4f})}});
    // The body's front face is at z 2.3. Lights centred at 2.31 and 0.05 thick reach 2.335, so
    // they stick out a little and are not hidden in the body.
    static const auto lights = Merge({{&props::UnitBox(), props::BoxAt({0.7f, 0.8f, 2.31f}, {0.45f, 0.2f, 0.05f})},
                                      {&props::UnitBox(), props::BoxAt({-0.7f, 0.8f, 2.31f}, {0.45f, 0.2f, 0.05f})}});
    // Each cylinder is turned to lie along x like an axle, then scaled to 0.76 across and 0.3
    // wide.
    static const auto wheels = [] {
        auto m = std::make_shared<Mesh>();
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.5f, 1.5f})
                m->Append(props::UnitCylinder(12), glm::scale(glm::rotate(glm::translate(glm::mat4(1), {x, 0.38f, z}),
                                                                          glm::radians(90.f), {0, 0, 1}),
                                                              {0.76f, 0.3f, 0.76f}));
        return m;
    }();
    Part(model.transform(), "Body", body, a.secretBody);
    Part(model.transform(), "Lights", lights, a.secretGlass);
    Part(model.transform(), "Wheels", wheels, a.dark);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0, 0, 0};
    box.size = {2.1f, 2, 4.6f};
    return go;
}

// How many variants of each kind the game data names for each map, from one pass over its names.
class NamedVariants {
public:
    // Holds no counts, so Of answers with the minimum; TemplateNames uses it when there is no game
    // data at hand.
    NamedVariants() = default;
    explicit NamedVariants(const GameData& data) {
        for (const std::string& name : data.TemplateNames())
            if (const auto parts = TemplateName::Parse(name); parts && parts->map) {
                // A missing count starts at zero, and the highest variant named sets it. If the
                // data names only variants 0 and 4 of a kind, the count is 5 and the ones between
                // are registered as well.
                int& c = counts[std::make_pair(*parts->map, parts->kind)];
                c = std::max(c, parts->variant + 1);
            }
    }
    // At least the registered minimum.
    int Of(Levels map, TemplateName::Kind kind, int minimum) const {
        // The data can raise the number of variants but never lower it below the builder's own
        // minimum.
        const auto it = counts.find(std::make_pair(map, kind));
        return it == counts.end() ? minimum : std::max(minimum, it->second);
    }

private:
    std::map<std::pair<Levels, TemplateName::Kind>, int> counts;
};

// The full list of a map's template names. RegisterTemplates goes through it, so a new kind has to
// be added here as well as to the switch there.
std::vector<std::string> NamesOf(Levels map, const NamedVariants& named) {
    using K = TemplateName::Kind;
    std::vector<std::string> names;
    for (int v = 0; v < named.Of(map, K::Road, TrackBuilder::kRoadVariants); ++v)
        names.push_back(TemplateName::Road(map, v));
    for (K kind : {K::Obstacle, K::Zombie, K::Snowman}) {
        const int minimum = kind == K::Obstacle ? TrackBuilder::kObstacleVariants : TrackBuilder::kCollectVariants;
        for (int v = 0; v < named.Of(map, kind, minimum); ++v) names.push_back(TemplateName::Obstacle(map, kind, v));
    }
    for (K kind : {K::PillarLeft, K::PillarRight, K::Turn360, K::Shield, K::Hiding})
        names.push_back(TemplateName::Single(map, kind));
    // These two are not TemplateName kinds. RegisterTemplates tells them apart by their failing to
    // parse, and then by the ending.
    names.push_back(std::string(LevelName(map)) + "/Coin");
    names.push_back(std::string(LevelName(map)) + "/SecretCar");
    return names;
}

// Set at the end of RegisterTemplates and read by EnsureRegistered to tell a first call from a
// later one.
bool registered = false;

// What the templates are built from, per map (by value), as the game data last handed it to the builder.
struct KeptMap {
    MapLook look;
    bool winds = false;
};
// Indexed by the number of the Levels value, so the game data must list its maps in that order;
// otherwise a map would get another's look.
std::vector<KeptMap>& Kept() {
    static std::vector<KeptMap> kept;
    return kept;
}

// Keeps the data's maps; whether the list of maps changed.
bool Keep(const GameData& data) {
    std::vector<KeptMap>& kept = Kept();
    // Only the number of maps is compared. Changed looks are copied without being reported, and
    // Art finds them by comparing at the next build.
    const bool changed = kept.size() != data.maps.size();
    kept.resize(data.maps.size());
    for (std::size_t i = 0; i < data.maps.size(); ++i) kept[i] = {data.maps[i].look, data.maps[i].traits.windingRoad};
    return changed;
}

}  // namespace

// The reference points into the kept list and can be lost when a later Keep resizes it, which is
// why Art stores a copy of the look.
const MapLook& TrackBuilder::LookOf(Levels map) {
    static const MapLook fallback = DefaultLook();
    const auto v = static_cast<std::size_t>(map);
    if (v < Kept().size()) return Kept()[v].look;
    // One flag for all maps, so the message appears once even when several maps are asked for too
    // early.
    static bool told = false;
    if (!told) Log::Error("track builder: no look for map {}; using a plain one", static_cast<int>(map));
    told = true;
    return fallback;
}

// Goes through Art, so it may build the map's materials, counts as a use of the map and can push
// an older one out.
const props::Materials& TrackBuilder::MaterialsOf(Levels map) { return Art(map).mats; }

// A map outside the kept list counts as straight, in line with the plain look it gets.
bool TrackBuilder::Winds(Levels map) {
    const auto v = static_cast<std::size_t>(map);
    return v < Kept().size() && Kept()[v].winds;
}

TrackBuilder::Extent TrackBuilder::ExtentOf(Levels map) {
    return Winds(map) ? Extent{road::kWindingBehind, road::kWindingAhead}
                      : Extent{road::kStraightBehind, road::kStraightAhead};
}

namespace {
// Every segment template of a winding map has the same course, the spawners' own (RoadCourse.h).
props::Edges WindingEdges(float y) {
    const LateralRange r = road::WindingCourse(y);
    return {r.min, r.max};
}
}  // namespace

// The variant is ignored, so any segment of a map can follow any other with the edges meeting. A
// straight map keeps the course's default edges.
props::Course TrackBuilder::CourseOf(Levels map, int) {
    props::Course c;
    if (Winds(map)) c.edges = WindingEdges;
    return c;
}

// Lists only the minimum variants, so RegisterTemplates may register more names than this when the
// data asks for them.
std::vector<std::string> TrackBuilder::TemplateNames(Levels map) { return NamesOf(map, NamedVariants()); }

void TrackBuilder::RegisterTemplates(const GameData& data) {
    using K = TemplateName::Kind;
    // Comes before any registration, because the builders read looks and winding from the kept
    // copy when they run.
    Keep(data);
    const NamedVariants named(data);
    for (const MapSettings& settings : data.maps) {
        const Levels map = settings.level;
        for (const std::string& name : NamesOf(map, named)) {
            const auto parts = TemplateName::Parse(name);
            const int v = parts ? parts->variant : -1;
            std::function<GameObject&(Transform*)> build;
            if (!parts) {
                if (name.ends_with("/Coin"))
                    build = [map](Transform* p) -> GameObject& { return BuildCoin(map, p); };
                else
                    build = [map](Transform* p) -> GameObject& { return BuildSecretCar(map, p); };
            } else {
                switch (parts->kind) {
                    case K::Road:
                        // The track settings are copied into the closure, so it does not depend on
                        // the game data still being there when a segment is built.
                        build = [map, v, ring = settings.track](Transform* p) -> GameObject& {
                            return BuildRoad(map, v, ring, p);
                        };
                        break;
                    case K::Obstacle:
                        build = [map, v](Transform* p) -> GameObject& { return BuildObstacle(map, v, p); };
                        break;
                    case K::Zombie:
                        build = [map, v](Transform* p) -> GameObject& { return BuildZombie(map, v, p); };
                        break;
                    case K::Snowman:
                        build = [map, v](Transform* p) -> GameObject& { return BuildSnowman(map, v, p); };
                        break;
                    // The spawner turns pillars 90 degrees about the vertical, so their own z runs across the road;
                    // it parks the left one at x 8.7 and the right one at -20.2.
                    case K::PillarLeft:
                        // Ball and column end up level on both sides: 8.7 + 0.8 = 9.5 for this
                        // ball, and with the column 3 further out, 12.5.
                        build = [map](Transform* p) -> GameObject& { return BuildPillar(map, 0.8f, 1, p); };
                        break;
                    case K::PillarRight:
                        // The mirror of the left one: -20.2 + 10.7 = -9.5 for the ball, and the
                        // column 3 further out at -12.5.
                        build = [map](Transform* p) -> GameObject& { return BuildPillar(map, 10.7f, -1, p); };
                        break;
                    case K::Turn360:
                        build = [map](Transform* p) -> GameObject& { return BuildTurn360(map, p); };
                        break;
                    case K::Shield:
                        build = [map](Transform* p) -> GameObject& { return BuildShield(map, p); };
                        break;
                    case K::Hiding:
                        build = [map](Transform* p) -> GameObject& { return BuildHiding(map, p); };
                        break;
                    default:
                        // Goes on with the next name, so a kind without a builder is left out of
                        // the library instead of being registered with an empty function.
                        continue;
                }
            }
            TemplateLibrary::Register({name, std::move(build)});
        }
    }
    registered = true;
}

// Cheap to call repeatedly: the looks are refreshed each time, but names are registered only when
// needed. A changed look alone needs no new registration, since the builders read it when they
// run.
void TrackBuilder::EnsureRegistered(const GameData& data) {
    const bool newMaps = Keep(data);
    // The flag alone is not enough: the library may have lost its templates since, and one name
    // that is registered whenever City is in the data stands for the rest.
    if (newMaps || !registered || !TemplateLibrary::Has("City/Road0")) RegisterTemplates(data);
}

}  // namespace vx
