#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace vx {

// Geometry in the object's local space. Procedural shapes are unit-sized and centred on the origin unless said
// otherwise; scale them with the transform.
class Mesh {
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  // optional per-vertex tint (empty: white)
    std::vector<uint32_t> indices;  // triangles

    glm::vec3 boundsMin{0}, boundsMax{0};
    void RecalculateBounds();
    // Appends another mesh placed by a matrix (simple compound models: a car body from boxes and wheels).
    void Append(const Mesh& other, const glm::mat4& placement, const glm::vec4& tint = glm::vec4(1));

    static std::shared_ptr<Mesh> Box();                        // 1 x 1 x 1
    static std::shared_ptr<Mesh> Plane(int subdivisions = 1);  // 1 x 1 in x-z, facing +y
    static std::shared_ptr<Mesh> Quad();                       // 1 x 1 in x-y, facing -z (sprites, particles)
    static std::shared_ptr<Mesh> Cylinder(int segments = 16);  // radius 0.5, height 1 along y
    static std::shared_ptr<Mesh> Cone(int segments = 16);      // base radius 0.5 at y -0.5, tip at y 0.5
    static std::shared_ptr<Mesh> Sphere(int segments = 16);    // radius 0.5
    static std::shared_ptr<Mesh> Torus(float ringRadius = 0.5f, float tubeRadius = 0.15f, int segments = 24);

    // Backend data (GPU buffers), created on first draw and refreshed after MarkChanged().
    void MarkChanged() { ++revision; }
    uint64_t revision = 1;
    struct Gpu;
    std::shared_ptr<Gpu> gpu;
};

}  // namespace vx
