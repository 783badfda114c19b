#pragma once
// The art of a map's track, one small builder per kind: road surfaces, walls, roadside grounds, roadside props,
// distant scenery, obstacle models and pillars. A map's look (assets/data/maps.json) names the kinds; the builders
// below turn them into geometry gathered per material (Layers), so a whole segment is a handful of draw calls.
//
// Everything is built in the track frame: x across the road (+x the player's left), y along it (ahead), z up.
#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "scenes/props/PropKit.h"
#include "services/MapSettings.h"

namespace vx {
class Material;
class Texture;
}  // namespace vx

namespace vx::props {

// The road's cross-section shared by every map: the drivable half-width between the inner faces of the walls and
// the walls' thickness.
inline constexpr float kHalfWidth = 13;
inline constexpr float kWallWidth = 1.5f;
// The outer face of a wall, from the road's centre line.
inline constexpr float kEdge = kHalfWidth + kWallWidth;
// How far the roadside reaches from the centre line (beyond it the scenery's static ground takes over).
inline constexpr float kReach = 115;

// The look's colours.
struct Palette {
    Color road, ground, walls, props, accent, markings, sky, fog;
    // A dark sky: windows and lamps are lit, some of them broken.
    bool night = false;
};
Palette PaletteOf(const MapLook& look);

// Geometry of one piece, by material.
struct Layers {
    MeshBuilder lit;      // plain surfaces, coloured per vertex
    MeshBuilder glow;     // lamps, windows and signs that shine by themselves
    MeshBuilder terrain;  // ground and walls, with a fine grain
    MeshBuilder road;     // the road surface, with the map's road texture
    MeshBuilder water;    // water, with a moving ripple
};

// The materials of one map, shared by every copy of every piece.
struct Materials {
    std::shared_ptr<Material> lit, glow, terrain, road, water;
};
Materials MakeMaterials();

struct GroundKind;

// The road's course: where the inner faces of its walls stand across the road along a segment. Straight maps keep
// them at +-kHalfWidth; winding maps follow their course, and keep a shoulder at road level out to kShoulder beyond
// which their roadside begins.
struct Edges {
    float right = -kHalfWidth;  // the -x side
    float left = kHalfWidth;    // the +x side
};
inline constexpr float kShoulder = 20;

struct Course {
    Edges (*edges)(float y) = nullptr;
    bool winding() const { return edges != nullptr; }
    Edges At(float y) const { return edges ? edges(y) : Edges{}; }
    // The inner face of the wall on `side` (+1 left, -1 right).
    float Edge(float side, float y) const { return side > 0 ? At(y).left : At(y).right; }
    float Centre(float y) const { return edges ? (edges(y).left + edges(y).right) / 2 : 0.f; }
    // Where the roadside begins on `side`: the wall's outer face, or the shoulder's end where that is further out.
    float Outer(float side, float y) const {
        const float wall = Edge(side, y) + side * kWallWidth;
        return winding() ? side * std::max(side * wall, kShoulder) : wall;
    }
};

// What a builder is handed: where to put geometry, the colours, the dice and the road.
struct Context {
    Layers& out;
    const Palette& pal;
    Dice& dice;
    Course course;
    // The ground kinds of both sides (for ground heights); null where there is none.
    const GroundKind* left = nullptr;
    const GroundKind* right = nullptr;
    // Height of the ground at lateral offset `beyond` past the outer face of a wall on `side` (+1 left, -1 right).
    float GroundZ(float side, float beyond, float y) const;
    // Lateral position `beyond` past where the roadside begins on `side` at y.
    float X(float side, float beyond, float y) const { return course.Outer(side, y) + side * beyond; }
    // The stretch of the segment being built.
    float near = -40, far = 190;
};

// Where a roadside prop stands: its side (+1 left, -1 right) and along-track position. Props across the road have
// side 0.
struct Spot {
    float side;
    float y;
};

struct PropKind {
    std::string_view name;
    // Along-track distance between copies on one side (props across the road: between copies).
    float spacing;
    bool acrossRoad;
    void (*build)(Context&, const Spot&);
};

struct GroundKind {
    std::string_view name;
    // Fills [y0, y1] on one side from the wall's outer face out to kReach.
    void (*build)(Context&, float side, float y0, float y1);
    // Height of the ground `beyond` past the wall's outer face.
    float (*height)(float beyond, float y);
    // The still ground that carries this side on to the horizon: its height, whether it is water, how far past
    // the wall it starts and its colour.
    float farLevel;
    bool farWater;
    float farFrom;
    Color (*farColor)(const Palette&);
};
// The sea's colour off a beach.
Color SeaColor(const Palette& pal);

struct WallKind {
    std::string_view name;
    // One side's wall along [y0, y1]; its inner face at the drivable edge.
    void (*build)(Context&, float side, float y0, float y1);
};

struct SurfaceKind {
    std::string_view name;
    // Markings and surface details on top of the road (the road itself is laid by the track builder).
    void (*details)(Context&, float y0, float y1);
    // The repeating road texture (RGBA, `size` square) in the map's colours: one tile spans the whole road width
    // and `tileLength` units along it.
    void (*texture)(std::vector<unsigned char>& rgba, int size, const Palette& pal);
    float tileLength;
};

struct ObstacleKind {
    std::string_view name;
    // Width across the road and depth along it (the collider's size).
    float width, depth;
    // The model standing on the ground at the origin, its width along x.
    void (*build)(Context&, int variant);
};

struct PillarKind {
    std::string_view name;
    // The column standing on the ground at the origin, `height` tall.
    void (*build)(Context&, float height);
};

struct BackdropKind {
    std::string_view name;
    // Distant scenery seen from the car, which stands at the origin looking along +y; `distance` is how far away
    // the fog still lets it show.
    void (*build)(Context&, float distance);
};

const PropKind* FindProp(std::string_view name);
const GroundKind* FindGround(std::string_view name);
const WallKind* FindWall(std::string_view name);
const SurfaceKind* FindSurface(std::string_view name);
const ObstacleKind* FindObstacle(std::string_view name);
const PillarKind* FindPillar(std::string_view name);
const BackdropKind* FindBackdrop(std::string_view name);

// The builders of each family, for checks that every kind of the data has one.
std::span<const PropKind> AllProps();
std::span<const GroundKind> AllGrounds();
std::span<const WallKind> AllWalls();
std::span<const SurfaceKind> AllSurfaces();
std::span<const ObstacleKind> AllObstacles();
std::span<const PillarKind> AllPillars();
std::span<const BackdropKind> AllBackdrops();

// --- Roadside props, one builder per kind (StreetProps.cpp, CountryProps.cpp, ...) ---
void Building(Context&, const Spot&);
void Lamp(Context&, const Spot&);
void Tree(Context&, const Spot&);
void Billboard(Context&, const Spot&);
void RoadSign(Context&, const Spot&);
void House(Context&, const Spot&);
void Bollard(Context&, const Spot&);
void Pine(Context&, const Spot&);
void Rock(Context&, const Spot&);
void Haystack(Context&, const Spot&);
void Windmill(Context&, const Spot&);
void Fence(Context&, const Spot&);
void Tractor(Context&, const Spot&);
void Barn(Context&, const Spot&);
void Cow(Context&, const Spot&);
void CurveSign(Context&, const Spot&);
void Crane(Context&, const Spot&);
void Container(Context&, const Spot&);
void BridgeTower(Context&, const Spot&);
void Buoy(Context&, const Spot&);
void Ship(Context&, const Spot&);
void Cactus(Context&, const Spot&);
void Barrel(Context&, const Spot&);
void Wreck(Context&, const Spot&);
void Tire(Context&, const Spot&);
void Ruin(Context&, const Spot&);
void Tank(Context&, const Spot&);
void SmokePlume(Context&, const Spot&);
void Crater(Context&, const Spot&);
void Palm(Context&, const Spot&);
void Lifeguard(Context&, const Spot&);
void BeachFlag(Context&, const Spot&);
void Umbrella(Context&, const Spot&);
void GumTree(Context&, const Spot&);
void SurfShack(Context&, const Spot&);
void Surfboards(Context&, const Spot&);
void SnowPine(Context&, const Spot&);
void Snowbank(Context&, const Spot&);
void Izba(Context&, const Spot&);
void Snowman(Context&, const Spot&);
void Birch(Context&, const Spot&);
void Grave(Context&, const Spot&);
void DeadTree(Context&, const Spot&);
void Zombie(Context&, const Spot&);
void Grandstand(Context&, const Spot&);
void Spectators(Context&, const Spot&);
void Flag(Context&, const Spot&);
void Banner(Context&, const Spot&);
void Gantry(Context&, const Spot&);
void MarshalPost(Context&, const Spot&);
void FloatingRock(Context&, const Spot&);
void Geese(Context&, const Spot&);

// --- Shapes several builders share ---
// A person standing at `base`, facing the road on `side`: `shirt` and `trousers` colours, `height` tall.
void Figure(MeshBuilder& m, const Vec3& base, float height, const Color& shirt, const Color& trousers,
            const Color& skin, float armsForward);
// A car body (wrecks, parked cars), length along y.
void CarShell(MeshBuilder& m, const Vec3& base, float heading, const Color& paint, const Color& glass, bool burnt);
// A conifer: a trunk and stacked cones.
void Conifer(MeshBuilder& m, const Vec3& base, float height, const Color& leaves, const Color& trunk, const Color& snow,
             bool snowy);
// A lumpy rock.
void Boulder(MeshBuilder& m, Dice& dice, const Vec3& base, float size, const Color& c);
// A farm tractor in its own frame (length along y, nose towards +y), placed by `at`.
void TractorShape(MeshBuilder& m, const glm::mat4& at, const Color& paint);
// A snowman (three balls, a carrot nose, a bucket hat) in its own frame, facing -y.
void SnowmanShape(MeshBuilder& m, const glm::mat4& at, const Color& scarf);
// A round hay bale lying with its axis along x.
void HayBale(MeshBuilder& m, const glm::mat4& at);

}  // namespace vx::props
