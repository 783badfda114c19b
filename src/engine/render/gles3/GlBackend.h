#pragma once
// The OpenGL ES 3.0 backend of the renderer: GPU copies of meshes and textures, shaders, and the frame. Only
// the renderer's own files include this; nothing outside src/engine/render sees GL.
#include <GLES3/gl3.h>

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace vx {

struct Mesh::Gpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    uint64_t revision = 0;
    uint32_t generation = 0;
    ~Gpu();
};

struct Texture::Gpu {
    GLuint texture = 0;
    GLuint fbo = 0, depth = 0;  // render targets only
    int width = 0, height = 0;
    uint64_t revision = 0;
    uint32_t generation = 0;
    bool mipmaps = false;
    ~Gpu();
};

namespace gl {

// Vertex attribute slots shared by the mesh shader and the mesh VAOs.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kModel0 = 4,  // 4 columns: 4..7
    kTint = 8,
    kNormalMat0 = 9,  // 3 columns: 9..11
};

// A mesh vertex as the GPU keeps it: 28 bytes instead of the 48 of plain floats.
struct PackedVertex {
    glm::vec3 position;
    uint32_t normal;  // signed 10-bit x, y, z (GL_INT_2_10_10_10_REV, normalised)
    glm::vec2 uv;
    uint32_t color;  // RGBA bytes (normalised)
};
static_assert(sizeof(PackedVertex) == 28);

// Per-object data of the instanced mesh draws.
struct Instance {
    glm::mat4 model;
    glm::vec4 tint;
    glm::vec4 normal[3];  // the normal matrix's columns (w unused)
};

// Bumped by every Init and Shutdown: GPU objects of another generation are recreated, never deleted blindly.
uint32_t Generation();
bool ContextAlive();

// Builds a program from its two sources, or loads it from the program cache when an earlier run built it.
GLuint CompileProgram(const char* vertex, const char* fragment, const char* name);

// A program's entry in the program cache (GlProgramCache.cpp). Without program binaries or a cache directory it does
// nothing.
struct ProgramCacheEntry {
    ProgramCacheEntry(const char* vertex, const char* fragment);
    // The program as an earlier run linked it, or 0 (no entry, or one that is damaged or stale).
    GLuint Load() const;
    void Store(GLuint program) const;
    std::filesystem::path file;
    std::string driver;
    uint64_t sourceHash = 0;
};
void CountCompiledProgram();
// Where a mesh's VAO reads the bound buffer's packed vertices.
void PointVertices();
// The buffer that per-instance mesh data streams through, and where a mesh's VAO reads it.
GLuint InstanceBuffer();
void PointInstances(GLintptr byteOffset);

// Uploads on first use and after MarkChanged; returns null for a mesh without triangles.
Mesh::Gpu* Prepare(Mesh& mesh);
// The texture object to sample (render targets: their colour buffer); the white texture for null. Textures sampled
// in the 3D scene are `mipmapped`; the interface draws its images about the size they are.
GLuint Prepare(const Texture* texture, bool mipmapped);
// The framebuffer of a render texture, (re)created at its current size.
GLuint PrepareTarget(RenderTexture& target);

// Texture coordinate transform for images stored top row first (most) or bottom row first (render targets).
inline glm::vec4 UvTransform(const Texture* t, glm::vec2 scale, glm::vec2 offset) {
    if (t && t->renderTarget) return {scale.x, scale.y, offset.x, offset.y};
    return {scale.x, -scale.y, offset.x, 1 - offset.y};
}

// UI quads in screen pixels (origin bottom left), drawn in order over the frame.
struct UiQuadView {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec4 color{1};
    const Texture* texture = nullptr;
    // Texture coordinates at the bottom-left (xy) and top-right (zw) corners, (0, 0) at the image's first
    // pixel (its top left): a whole image is (0, 1, 1, 0).
    glm::vec4 uv{0, 1, 1, 0};
    int fillMethod =
        -1;  // -1 none, 0 horizontal (from the left), 1 vertical (from the bottom), 2 radial from 12 o'clock
    float fillAmount = 1;
    bool fillClockwise = true;
    float cornerRadius = 0;  // pixels
};
bool UiInit();
void UiShutdown();
void UiBegin(int screenWidth, int screenHeight);
void UiAdd(const UiQuadView& q);
// Draws what was added; returns the number of draw calls.
int UiFlush();
// While on, the interface draws with the fragment-counting shader and additive blending.
void UiCounting(bool on);
// Collects the canvases' quads (when the UI draws through the list) and draws them; returns quads drawn.
int DrawUi(int screenWidth, int screenHeight, int& drawCalls);

}  // namespace gl
}  // namespace vx
