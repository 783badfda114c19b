#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

namespace vx {

namespace {
constexpr float kPi = 3.14159265358979f;

// Front faces wind clockwise on screen in the game's left-handed view; with the plain cross product that
// means cross(b - a, c - a) points out of the surface. Every shape below builds quads from corners laid out
// as
//   1 --- 2      (b: "up" along the surface, a: "right" with cross(b, a) = outward normal)
//   |     |
//   0 --- 3
// and splits them into (0, 1, 2) and (0, 2, 3).
void AddQuad(Mesh& m, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3) {
    m.indices.insert(m.indices.end(), {i0, i1, i2, i0, i2, i3});
}

uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A flat face of the unit box: centred at n/2, spanning a (right) and b (up) with cross(b, a) = n.
void AddFace(Mesh& m, glm::vec3 n, glm::vec3 b) {
    const glm::vec3 a = glm::cross(n, b);
    const glm::vec3 c = n * 0.5f;
    const uint32_t i0 = AddVertex(m, c - a * 0.5f - b * 0.5f, n, {0, 0});
    const uint32_t i1 = AddVertex(m, c - a * 0.5f + b * 0.5f, n, {0, 1});
    const uint32_t i2 = AddVertex(m, c + a * 0.5f + b * 0.5f, n, {1, 1});
    const uint32_t i3 = AddVertex(m, c + a * 0.5f - b * 0.5f, n, {1, 0});
    AddQuad(m, i0, i1, i2, i3);
}

// A (columns + 1) x (rows + 1) vertex grid from a position/normal function of (u, v) in [0, 1]; u runs
// "right" and v "up" in the sense of AddQuad. Quads that collapse to a point on one side (poles) keep only
// their real triangle.
template <class F>
void AddGrid(Mesh& m, int columns, int rows, F&& at) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const glm::vec2 uv{static_cast<float>(i) / columns, static_cast<float>(j) / rows};
            glm::vec3 p, n;
            at(uv.x, uv.y, p, n);
            AddVertex(m, p, n, uv);
        }
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const uint32_t i0 = base + j * stride + i, i1 = i0 + stride, i2 = i1 + 1, i3 = i0 + 1;
            const bool bottomPoint = glm::distance(m.vertices[i0], m.vertices[i3]) < 1e-6f;
            const bool topPoint = glm::distance(m.vertices[i1], m.vertices[i2]) < 1e-6f;
            if (!topPoint) m.indices.insert(m.indices.end(), {i0, i1, i2});
            if (!bottomPoint) m.indices.insert(m.indices.end(), {i0, i2, i3});
        }
}

// A flat disc cap at height y facing up (+y) or down.
void AddCap(Mesh& m, int segments, float y, float radius, bool up) {
    const glm::vec3 n{0, up ? 1.f : -1.f, 0};
    const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(m.vertices.size());
    for (int k = 0; k <= segments; ++k) {
        const float t = 2 * kPi * k / segments;
        const float c = std::cos(t), s = std::sin(t);
        AddVertex(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int k = 0; k < segments; ++k) {
        const uint32_t p = first + k, q = first + k + 1;
        if (up)
            m.indices.insert(m.indices.end(), {centre, q, p});
        else
            m.indices.insert(m.indices.end(), {centre, p, q});
    }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->RecalculateBounds();
    return m;
}
}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices[0];
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

void Mesh::Append(const Mesh& other, const glm::mat4& placement, const glm::vec4& tint) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const std::size_t n = other.vertices.size();
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(placement));
    const bool needColors = !colors.empty() || !other.colors.empty() || tint != glm::vec4(1);
    // Room for the new part first (growing geometrically, as push_back would), then written in place.
    vertices.resize(base + n);
    normals.resize(base + n);
    uvs.resize(base + n);
    if (needColors) colors.resize(base + n, glm::vec4(1));
    // The bounds grow by the new vertices alone: recomputing them over the whole mesh would make building a mesh
    // from many parts quadratic.
    if (base == 0 && n > 0) boundsMin = boundsMax = glm::vec3(placement * glm::vec4(other.vertices[0], 1));
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = glm::vec3(placement * glm::vec4(other.vertices[i], 1));
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
        vertices[base + i] = p;
        const glm::vec3 nr = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
        const float len = glm::length(nr);
        normals[base + i] = len > 1e-12f ? nr / len : glm::vec3(0, 1, 0);
        uvs[base + i] = i < other.uvs.size() ? other.uvs[i] : glm::vec2(0);
        if (needColors) colors[base + i] = (i < other.colors.size() ? other.colors[i] : glm::vec4(1)) * tint;
    }
    // A mirroring placement turns the faces inside out unless the triangles are wound the other way.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
    const std::size_t triangles = other.indices.size() / 3, first = indices.size();
    indices.resize(first + triangles * 3);
    uint32_t* out = indices.data() + first;
    for (std::size_t t = 0; t < triangles; ++t, out += 3) {
        const uint32_t a = other.indices[3 * t], b = other.indices[3 * t + 1], c = other.indices[3 * t + 2];
        out[0] = base + a;
        out[1] = base + (mirrored ? c : b);
        out[2] = base + (mirrored ? b : c);
    }
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box() {
    auto m = std::make_shared<Mesh>();
    AddFace(*m, {0, 0, -1}, {0, 1, 0});
    AddFace(*m, {0, 0, 1}, {0, 1, 0});
    AddFace(*m, {1, 0, 0}, {0, 1, 0});
    AddFace(*m, {-1, 0, 0}, {0, 1, 0});
    AddFace(*m, {0, 1, 0}, {0, 0, 1});
    AddFace(*m, {0, -1, 0}, {0, 0, -1});
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Plane(int subdivisions) {
    const int s = std::max(1, subdivisions);
    auto m = std::make_shared<Mesh>();
    // u along +x, v along +z: cross(z, x) = +y.
    AddGrid(*m, s, s, [](float u, float v, glm::vec3& p, glm::vec3& n) {
        p = {u - 0.5f, 0, v - 0.5f};
        n = {0, 1, 0};
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 n{0, 0, -1};
    const uint32_t i0 = AddVertex(*m, {-0.5f, -0.5f, 0}, n, {0, 0});
    const uint32_t i1 = AddVertex(*m, {-0.5f, 0.5f, 0}, n, {0, 1});
    const uint32_t i2 = AddVertex(*m, {0.5f, 0.5f, 0}, n, {1, 1});
    const uint32_t i3 = AddVertex(*m, {0.5f, -0.5f, 0}, n, {1, 0});
    AddQuad(*m, i0, i1, i2, i3);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    const int s = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    AddGrid(*m, s, 1, [](float u, float v, glm::vec3& p, glm::vec3& n) {
        const float t = 2 * kPi * u;
        n = {std::cos(t), 0, std::sin(t)};
        p = {0.5f * n.x, v - 0.5f, 0.5f * n.z};
    });
    AddCap(*m, s, 0.5f, 0.5f, true);
    AddCap(*m, s, -0.5f, 0.5f, false);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Cone(int segments) {
    const int s = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    // Side normals lean up by the slope: (h cos, r, h sin) for radius 0.5 and height 1.
    AddGrid(*m, s, 1, [](float u, float v, glm::vec3& p, glm::vec3& n) {
        const float t = 2 * kPi * u;
        n = glm::normalize(glm::vec3(std::cos(t), 0.5f, std::sin(t)));
        const float r = 0.5f * (1 - v);
        p = {r * std::cos(t), v - 0.5f, r * std::sin(t)};
    });
    AddCap(*m, s, -0.5f, 0.5f, false);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments) {
    const int s = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    AddGrid(*m, s, std::max(2, s / 2), [](float u, float v, glm::vec3& p, glm::vec3& n) {
        const float t = 2 * kPi * u;
        const float phi = kPi * (v - 0.5f);
        n = {std::cos(phi) * std::cos(t), std::sin(phi), std::cos(phi) * std::sin(t)};
        // Exact poles, so that the collapsed quads are recognised.
        if (v <= 0 || v >= 1) n = {0, v <= 0 ? -1.f : 1.f, 0};
        p = 0.5f * n;
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Torus(float ringRadius, float tubeRadius, int segments) {
    const int s = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    // Lying flat around the y axis; u goes round the ring, v round the tube.
    AddGrid(*m, s, std::max(3, s / 2), [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        const float t = 2 * kPi * u, phi = 2 * kPi * v;
        const glm::vec3 out{std::cos(t), 0, std::sin(t)};
        n = std::cos(phi) * out + std::sin(phi) * glm::vec3(0, 1, 0);
        p = ringRadius * out + tubeRadius * n;
    });
    return Finish(m);
}

}  // namespace vx
