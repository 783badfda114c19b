/*
 * Turns simple shapes into coloured triangles gathered in one mesh per builder, and supplies the
 * colours, seeds and noise that go with them. A placement matrix sizes, turns and moves a cached
 * unit primitive; Add then bakes it into the builder's vertices, so nothing refers to the
 * primitive afterwards. Flat faces skip the primitives and go through Quad, which works out
 * normals and texture coordinates from the corners. Both paths append through Vertex, and Build
 * finally hands out a copy with fresh bounds. The hash and noise functions depend on their
 * arguments alone, so results repeat between runs.
 */
#include "scenes/props/PropKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vx::props {

Color Rgb(const MapColor& c) { return {c.r, c.g, c.b, 1}; }

// Reads 0xRRGGBB and ignores higher bits; 0xffd04a gives red 255/255, green 208/255 and blue
// 74/255, with alpha 1.
Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, 1};
}

// The clamp lets k exceed 1 to brighten: a channel of 0.95 shaded by 1.08 stops at 1.
Color Shade(const Color& c, float k) { return {glm::clamp(Vec3(c) * k, Vec3(0), Vec3(1)), c.a}; }

// Alpha is blended too, and t is not clamped, so values outside [0, 1] run past a or b.
Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

namespace {
template <class Make>
const Mesh& Cached(std::array<std::shared_ptr<Mesh>, 33>& cache, int segments, Make make) {
    // Requests outside 3 to 32 share the nearest slot, which is why the array has 33 entries. The
    // key is the segment count alone, so each primitive must keep its own cache or a cone could
    // come back as a cylinder.
    auto& m = cache[static_cast<std::size_t>(std::clamp(segments, 3, 32))];
    if (!m) m = make(std::clamp(segments, 3, 32));
    return *m;
}
}  // namespace

const Mesh& UnitBox() {
    static const auto m = Mesh::Box();
    return *m;
}
const Mesh& UnitCylinder(int segments) {
    static std::array<std::shared_ptr<Mesh>, 33> cache;
    return Cached(cache, segments, [](int s) { return Mesh::Cylinder(s); });
}
const Mesh& UnitCone(int segments) {
    static std::array<std::shared_ptr<Mesh>, 33> cache;
    return Cached(cache, segments, [](int s) { return Mesh::Cone(s); });
}
const Mesh& UnitSphere(int segments) {
    static std::array<std::shared_ptr<Mesh>, 33> cache;
    return Cached(cache, segments, [](int s) { return Mesh::Sphere(s); });
}

glm::mat4 BoxAt(const Vec3& centre, const Vec3& size) { return glm::scale(glm::translate(glm::mat4(1), centre), size); }

glm::mat4 BoxTurned(const Vec3& centre, const Vec3& size, float degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1), centre);
    m = glm::rotate(m, glm::radians(degrees), Vec3(0, 0, 1));
    return glm::scale(m, size);
}

// Each glm call multiplies on the right, so the steps act on a vertex in reverse: scale, x, y, z,
// then translate. Scaling has to act first, or the size would apply to already turned axes and
// skew the box.
glm::mat4 BoxTilted(const Vec3& centre, const Vec3& size, const Vec3& degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1), centre);
    m = glm::rotate(m, glm::radians(degrees.z), Vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(degrees.y), Vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(degrees.x), Vec3(1, 0, 0));
    return glm::scale(m, size);
}

// The primitive is centred on its origin, so it is lifted by half its height. The quarter turn
// about x sends +y to +z, which points cones upwards. A base at z = 2 with height 4 spans z = 2 to
// 6.
glm::mat4 Upright(const Vec3& base, float radius, float height) {
    glm::mat4 m = glm::translate(glm::mat4(1), base + Vec3(0, 0, height / 2));
    m = glm::rotate(m, glm::radians(90.f), Vec3(1, 0, 0));
    return glm::scale(m, Vec3(radius * 2, height, radius * 2));
}

// The turn about z sends +y to -x, so a cone placed this way points towards -x.
glm::mat4 AlongX(const Vec3& centre, float radius, float length) {
    glm::mat4 m = glm::translate(glm::mat4(1), centre);
    m = glm::rotate(m, glm::radians(90.f), Vec3(0, 0, 1));
    return glm::scale(m, Vec3(radius * 2, length, radius * 2));
}

glm::mat4 AlongY(const Vec3& centre, float radius, float length) {
    return glm::scale(glm::translate(glm::mat4(1), centre), Vec3(radius * 2, length, radius * 2));
}

glm::mat4 Place(const Vec3& position, float heading, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1), position);
    m = glm::rotate(m, glm::radians(heading), Vec3(0, 0, 1));
    return glm::scale(m, Vec3(scale));
}

// The four arrays must grow together, since one index addresses all of them; append vertices
// through here to keep them in step.
uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n, const glm::vec2& uv, const Color& c) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    mesh.colors.push_back(c);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// The unit must not be this builder's own mesh: the loop rereads its vertex count while Vertex
// appends, so it would never end.
void MeshBuilder::Add(const Mesh& unit, const glm::mat4& placement, const Color& c) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    // Under uneven scaling a normal moved like a position would no longer be perpendicular to its
    // surface. The inverse transpose corrects the direction but not the length, hence the division
    // by len below.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(placement));
    for (std::size_t i = 0; i < unit.vertices.size(); ++i) {
        const Vec3 n = normalMatrix * (i < unit.normals.size() ? unit.normals[i] : Vec3(0, 0, 1));
        const float len = glm::length(n);
        Vertex(Vec3(placement * glm::vec4(unit.vertices[i], 1)), len > 1e-12f ? n / len : Vec3(0, 0, 1),
               i < unit.uvs.size() ? unit.uvs[i] : glm::vec2(0), c);
    }
    // A mirroring placement turns the faces inside out unless the triangles are wound the other way.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
    // Indices are shifted by base, the vertex count before this call, to point at the vertices
    // just appended. A trailing incomplete triangle is dropped.
    for (std::size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
        const uint32_t a = unit.indices[i], b = unit.indices[i + 1], d = unit.indices[i + 2];
        if (mirrored)
            mesh.indices.insert(mesh.indices.end(), {base + a, base + d, base + b});
        else
            mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + d});
    }
}

namespace {
// A frame whose y axis runs from a to b: the placement of a y-axis primitive (or a box) stretched between them.
glm::mat4 Between(const Vec3& a, const Vec3& b, const Vec3& crossSize) {
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // Coinciding points have no direction, so up stands in rather than a division by zero.
    const Vec3 y = len > 1e-6f ? d / len : Vec3(0, 0, 1);
    // The helper must not be nearly parallel to y, or the cross product shrinks towards zero. A
    // level beam therefore has its width level and its thickness vertical, while an upright one
    // has its width along world y.
    const Vec3 helper = std::abs(y.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    const Vec3 x = glm::normalize(glm::cross(y, helper));
    const Vec3 z = glm::cross(x, y);
    glm::mat4 m(1);
    m[0] = glm::vec4(x * crossSize.x, 0);
    // The length comes from the two points, so crossSize.y is not read.
    m[1] = glm::vec4(y * len, 0);
    m[2] = glm::vec4(z * crossSize.z, 0);
    m[3] = glm::vec4((a + b) * 0.5f, 1);
    return m;
}
}  // namespace

void MeshBuilder::Beam(const Vec3& a, const Vec3& b, float width, float thickness, const Color& c) {
    Add(UnitBox(), Between(a, b, {width, 1, thickness}), c);
}

void MeshBuilder::Rod(const Vec3& a, const Vec3& b, float radius, const Color& c, int segments) {
    Add(UnitCylinder(segments), Between(a, b, {radius * 2, 1, radius * 2}), c);
}

// Corners must go round the outline in order and lie in one plane: the normal comes from the first
// three, and the triangles are a-b-c and a-c-d. Texture coordinates come from position, so
// adjoining faces continue the pattern: x = 12 with a tile of 8 gives 1.5.
void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col, float uvTile) {
    const Vec3 cr = glm::cross(b - a, c - a);
    const float len = glm::length(cr);
    const Vec3 n = len > 1e-12f ? cr / len : Vec3(0, 0, 1);
    // Upright faces take their texture across x (or y) and up z; flat ones across x and y.
    const bool upright = std::abs(n.z) < 0.5f;
    const auto uv = [&](const Vec3& p) {
        const float u = std::abs(n.x) > std::abs(n.y) ? p.y : p.x;
        return upright ? glm::vec2(u, p.z) / uvTile : glm::vec2(p.x, p.y) / uvTile;
    };
    const uint32_t i0 = Vertex(a, n, uv(a), col), i1 = Vertex(b, n, uv(b), col);
    const uint32_t i2 = Vertex(c, n, uv(c), col), i3 = Vertex(d, n, uv(d), col);
    mesh.indices.insert(mesh.indices.end(), {i0, i1, i2, i0, i2, i3});
}

// The normal must have a horizontal direction; a vertical or zero one makes the cross product zero
// and the normalize undefined. Its length does not matter.
void MeshBuilder::Panel(const Vec3& centre, const Vec3& normal, float width, float height, const Color& c) {
    const Vec3 up(0, 0, 1);
    const Vec3 t = glm::normalize(glm::cross(normal, up)) * (width / 2);
    const Vec3 h = up * (height / 2);
    Quad(centre - t - h, centre - t + h, centre + t + h, centre + t - h, c);
}

// Pass side as +1 or -1, since it both picks the visible x face and serves as that panel's normal.
// The slightly different shades keep the faces distinguishable.
void MeshBuilder::Block(const Vec3& centre, const Vec3& size, float side, const Color& c) {
    const Vec3 h = size * 0.5f;
    const float top = centre.z + h.z, bottom = centre.z - h.z;
    Ground(centre.x - h.x, centre.x + h.x, centre.y - h.y, centre.y + h.y, top, c);
    const float fx = centre.x - side * h.x;
    Panel({fx, centre.y, centre.z}, {-side, 0, 0}, size.y, size.z, Shade(c, 0.92f));
    Panel({centre.x, centre.y - h.y, centre.z}, {0, -1, 0}, size.x, size.z, Shade(c, 0.96f));
    (void)bottom;
}

void MeshBuilder::Ground(float x0, float x1, float y0, float y1, float z, const Color& c, float uvTile) {
    // Exactly one reversed range would turn the face downwards, so x is swapped back: x from 5 to
    // 1 with y from 0 to 2 gives -8 and becomes 1 to 5. Two reversed ranges cancel out.
    if ((x1 - x0) * (y1 - y0) < 0) std::swap(x0, x1);
    Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, c, uvTile);
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    // The copy lets the builder go on gathering without altering a mesh already handed out.
    auto m = std::make_shared<Mesh>(mesh);
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

uint32_t Seed(std::string_view text, int number) {
    uint32_t h = 2166136261u;
    // The cast makes the hash the same whether char is signed or not, and the unsigned
    // multiplication wraps by definition.
    for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(number)) * 16777619u;
    return h ^ (h >> 15);
}

namespace {
float Lattice(int x, int y, int periodX, int periodY, uint32_t seed) {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with period 8 becomes 7. Periods must be positive.
    x = ((x % periodX) + periodX) % periodX;
    y = ((y % periodY) + periodY) % periodY;
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 374761393u) ^ (static_cast<uint32_t>(y) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}
}  // namespace

float Noise(float x, float y, int period, uint32_t seed) { return Noise(x, y, period, period, seed); }

float Noise(float x, float y, int periodX, int periodY, uint32_t seed) {
    // Floor, unlike a plain cast, rounds negatives down: -0.25 falls in cell -1 with a fraction of
    // 0.75.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // These weights have zero slope at 0 and 1, so neighbouring cells meet without a visible
    // crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(xi, yi, periodX, periodY, seed), b = Lattice(xi + 1, yi, periodX, periodY, seed);
    const float c = Lattice(xi, yi + 1, periodX, periodY, seed), d = Lattice(xi + 1, yi + 1, periodX, periodY, seed);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// The buffer must already hold size * size * 4 bytes and x and y must lie inside it, as nothing is
// checked. With size 128, pixel (3, 2) starts at byte (2 * 128 + 3) * 4 = 1036.
void PutPixel(std::vector<unsigned char>& rgba, int size, int x, int y, const Color& c) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
    for (int k = 0; k < 4; ++k)
        rgba[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(glm::clamp(c[k], 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace vx::props
