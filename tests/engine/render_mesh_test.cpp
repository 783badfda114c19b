// Procedural meshes: front faces must wind the way the renderer culls (cross(b - a, c - a) out of the
// surface), normals must be unit and outward, and compound models must survive mirrored placements.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

using namespace vx;

namespace {

// Counts triangles whose winding disagrees with their vertex normals, and checks the mesh is well formed.
void ExpectOutwardFaces(const Mesh& m, const std::string& name) {
    ASSERT_EQ(m.vertices.size(), m.normals.size()) << name;
    ASSERT_EQ(m.vertices.size(), m.uvs.size()) << name;
    ASSERT_FALSE(m.indices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    int wrong = 0, degenerate = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), m.vertices.size()) << name;
        const glm::vec3 cross = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (glm::length(cross) < 1e-7f) {
            ++degenerate;
            continue;
        }
        if (glm::dot(cross, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name;
    EXPECT_EQ(degenerate, 0) << name;
    for (const auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1, 1e-4) << name;
}

TEST(ProceduralMesh, EveryShapeFacesOutwardWithinItsDocumentedBounds) {
    struct Case {
        std::string name;
        std::function<std::shared_ptr<Mesh>()> make;
        glm::vec3 min, max;
    } cases[] = {
        {"Box", [] { return Mesh::Box(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Plane", [] { return Mesh::Plane(4); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {"Quad", [] { return Mesh::Quad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"Cylinder", [] { return Mesh::Cylinder(12); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Cone", [] { return Mesh::Cone(12); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Sphere", [] { return Mesh::Sphere(12); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Torus", [] { return Mesh::Torus(0.5f, 0.15f, 16); }, {-0.65f, -0.15f, -0.65f}, {0.65f, 0.15f, 0.65f}},
    };
    for (const auto& c : cases) {
        const auto m = c.make();
        ExpectOutwardFaces(*m, c.name);
        EXPECT_NEAR(glm::distance(m->boundsMin, c.min), 0, 1e-3) << c.name;
        EXPECT_NEAR(glm::distance(m->boundsMax, c.max), 0, 1e-3) << c.name;
    }
    // The quad faces -z (towards a camera in front of it): sprites and particles rely on it.
    EXPECT_EQ(Mesh::Quad()->normals[0], glm::vec3(0, 0, -1));
}

TEST(ProceduralMesh, TooFewSegmentsStillMakeAClosedShape) {
    for (int segments : {-5, 0, 1, 2}) {
        ExpectOutwardFaces(*Mesh::Cylinder(segments), "Cylinder");
        ExpectOutwardFaces(*Mesh::Sphere(segments), "Sphere");
    }
    ExpectOutwardFaces(*Mesh::Plane(0), "Plane");
}

TEST(ProceduralMesh, AppendPlacesTintsAndKeepsMirroredPartsOutward) {
    Mesh car;
    const auto body = Mesh::Box();
    car.Append(*body, glm::scale(glm::translate(glm::mat4(1), {0, 0.5f, 0}), {2, 1, 4}));
    EXPECT_TRUE(car.colors.empty());  // no tint, no colours needed
    const auto wheel = Mesh::Cylinder(8);
    // A wheel mirrored to the other side of the car, tinted dark.
    const glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1), {-1, 0.3f, 1.5f}), {-0.6f, 0.3f, 0.6f});
    car.Append(*wheel, mirrored, {0.1f, 0.1f, 0.1f, 1});
    ASSERT_EQ(car.vertices.size(), body->vertices.size() + wheel->vertices.size());
    ASSERT_EQ(car.colors.size(), car.vertices.size());
    EXPECT_EQ(car.colors.front(), glm::vec4(1));  // the body stays white
    EXPECT_EQ(car.colors.back(), glm::vec4(0.1f, 0.1f, 0.1f, 1));
    EXPECT_NEAR(car.boundsMax.z, 2, 1e-4);
    EXPECT_NEAR(car.boundsMin.x, -1.3f, 1e-4);
    ExpectOutwardFaces(car, "car");
    const uint64_t before = car.revision;
    car.Append(*body, glm::mat4(1));
    EXPECT_GT(car.revision, before);  // the GPU copy is refreshed
}

TEST(TextureData, BadPixelsAndUndecodableBytesGiveSafeResults) {
    const auto t = Texture::FromPixels(4, 4, std::vector<unsigned char>(10, 0));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->pixels.size(), 4u);
    const unsigned char junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(Texture::Decode(junk, sizeof junk, "junk"), nullptr);
    EXPECT_EQ(Texture::Decode(nullptr, 0, "empty"), nullptr);
    EXPECT_EQ(Texture::Load("sprites/no-such-image"), nullptr);
}

}  // namespace

namespace {

TEST(TextureData, LoadsAPngFromTheAssetsTopRowFirst) {
    const auto root = std::filesystem::temp_directory_path() / "vx_render_assets";
    std::filesystem::create_directories(root / "sprites");
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 255, 128};  // 1 x 2: red over half-transparent blue
    ASSERT_TRUE(stbi_write_png((root / "sprites" / "flag.png").string().c_str(), 1, 2, 4, rgba, 4));
    const auto saved = Resources::Roots();
    Resources::SetRoots({root});
    const auto t = Texture::Load("sprites/flag");
    Resources::SetRoots(saved);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->pixels, std::vector<unsigned char>(rgba, rgba + 8));
}

}  // namespace
