#pragma once
// What every track and scenery builder shares: geometry gathered per material without per-piece bookkeeping (so a
// road segment is a handful of draw calls), the map's palette, and seeded random numbers.
//
// Track frame: x across the road (+x is the player's left), y along the road (ahead), z up.
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "services/MapSettings.h"

namespace vx::props {

using Vec3 = glm::vec3;
using Color = glm::vec4;

Color Rgb(const MapColor& c);
Color Hex(unsigned rgb);
// The colour with its red, green and blue scaled by k (alpha kept).
Color Shade(const Color& c, float k);
Color Mix(const Color& a, const Color& b, float t);

// Unit primitives made once per process; builders copy their vertices.
const Mesh& UnitBox();
const Mesh& UnitCylinder(int segments);  // radius 0.5, height 1 along y
const Mesh& UnitCone(int segments);      // base radius 0.5 at y -0.5, tip at y 0.5
const Mesh& UnitSphere(int segments);    // radius 0.5

// Placements in the track frame.
glm::mat4 BoxAt(const Vec3& centre, const Vec3& size);
// A box turned about the vertical by `degrees`.
glm::mat4 BoxTurned(const Vec3& centre, const Vec3& size, float degrees);
// A box turned by `degrees` about x, then y, then z (tilted planks, roofs, wings).
glm::mat4 BoxTilted(const Vec3& centre, const Vec3& size, const Vec3& degrees);
// A y-axis primitive stood up along z, its base at `base`.
glm::mat4 Upright(const Vec3& base, float radius, float height);
// A y-axis primitive laid along x (wheels, logs, pipes), centred at `centre`.
glm::mat4 AlongX(const Vec3& centre, float radius, float length);
// A y-axis primitive laid along y.
glm::mat4 AlongY(const Vec3& centre, float radius, float length);
// A model's placement: at `position`, turned by `heading` degrees about the vertical, scaled by `scale`.
glm::mat4 Place(const Vec3& position, float heading, float scale = 1);

// Geometry for one material. Every vertex carries a colour, so one material serves many colours.
class MeshBuilder {
public:
    void Add(const Mesh& unit, const glm::mat4& placement, const Color& c);
    void Box(const Vec3& centre, const Vec3& size, const Color& c) { Add(UnitBox(), BoxAt(centre, size), c); }
    void Box(const glm::mat4& placement, const Color& c) { Add(UnitBox(), placement, c); }
    void Column(const Vec3& base, float radius, float height, const Color& c, int segments = 8) {
        Add(UnitCylinder(segments), Upright(base, radius, height), c);
    }
    void Cone(const Vec3& base, float radius, float height, const Color& c, int segments = 8) {
        Add(UnitCone(segments), Upright(base, radius, height), c);
    }
    void Ball(const Vec3& centre, const Vec3& size, const Color& c, int segments = 8) {
        Add(UnitSphere(segments), BoxAt(centre, size), c);
    }
    // A flat face through four corners; it faces the side that cross(b - a, c - a) points to. UVs are the corners'
    // x and y (or x and z for an upright face) divided by `uvTile`.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col, float uvTile = 8);
    // A face between two corners on the ground plane z, facing up: [x0, x1] x [y0, y1].
    void Ground(float x0, float x1, float y0, float y1, float z, const Color& c, float uvTile = 8);
    // A height field over [x0, x1] x [y0, y1] with nx by ny cells; height and colour are functions of (x, y).
    template <class Height, class Paint>
    void Field(float x0, float x1, float y0, float y1, int nx, int ny, Height&& height, Paint&& paint,
               float uvTile = 8);

    // A flat rectangle centred at `centre`, facing along the horizontal `normal`, `width` wide and `height` tall
    // (windows, signs, screens).
    void Panel(const Vec3& centre, const Vec3& normal, float width, float height, const Color& c);
    // A block seen only from the road and from above: its top, its face towards the road on `side` (+1 the left
    // side, so the face looks towards -x) and its face towards the car (-y). Half the cost of a box for roadside
    // pieces nobody sees from behind.
    void Block(const Vec3& centre, const Vec3& size, float side, const Color& c);
    // A slab from point a to point b (its length), `width` across and `thickness` thick (cables, beams, boards).
    void Beam(const Vec3& a, const Vec3& b, float width, float thickness, const Color& c);
    // A round bar from a to b.
    void Rod(const Vec3& a, const Vec3& b, float radius, const Color& c, int segments = 6);

    bool empty() const { return mesh.vertices.empty(); }
    std::size_t triangles() const { return mesh.indices.size() / 3; }
    // The gathered geometry as a mesh with its bounds.
    std::shared_ptr<Mesh> Build() const;

    Mesh mesh;

private:
    uint32_t Vertex(const Vec3& p, const Vec3& n, const glm::vec2& uv, const Color& c);
};

// A seeded source of random numbers for layouts, so a map looks the same on every run.
class Dice {
public:
    explicit Dice(uint32_t seed) : rng(seed) {}
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Below(int n) { return n > 0 ? static_cast<int>(rng() % static_cast<uint32_t>(n)) : 0; }
    bool Chance(float p) { return Range(0, 1) < p; }
    float Sign() { return Chance(0.5f) ? 1.f : -1.f; }
    std::mt19937 rng;
};

// A stable seed from a text and a number (map name and variant).
uint32_t Seed(std::string_view text, int number);

// Smooth value noise in [0, 1] with period `period` in both directions (so textures tile).
float Noise(float x, float y, int period, uint32_t seed);
// The same with its own period along each axis.
float Noise(float x, float y, int periodX, int periodY, uint32_t seed);
// Writes one RGBA pixel of a square texture of side `size`.
void PutPixel(std::vector<unsigned char>& rgba, int size, int x, int y, const Color& c);

template <class Height, class Paint>
void MeshBuilder::Field(float x0, float x1, float y0, float y1, int nx, int ny, Height&& height, Paint&& paint,
                        float uvTile) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const float dx = (x1 - x0) / static_cast<float>(nx), dy = (y1 - y0) / static_cast<float>(ny);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + dx * static_cast<float>(i), y = y0 + dy * static_cast<float>(j);
            const float h = height(x, y);
            const float hx = height(x + 0.5f, y) - height(x - 0.5f, y);
            const float hy = height(x, y + 0.5f) - height(x, y - 0.5f);
            Vertex({x, y, h}, glm::normalize(Vec3(-hx, -hy, 1)), {x / uvTile, y / uvTile}, paint(x, y, h));
        }
    const auto stride = static_cast<uint32_t>(nx + 1);
    // Corners laid out so that each cell faces up (+z) whichever way x runs.
    const bool flip = (x1 - x0) * (y1 - y0) < 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const uint32_t a = base + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
            const uint32_t b = a + 1, c = a + 1 + stride, d = a + stride;
            if (!flip)
                mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
            else
                mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
        }
}

}  // namespace vx::props
