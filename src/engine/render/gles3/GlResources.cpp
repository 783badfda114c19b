#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/Log.h"
#include "engine/render/gles3/GlBackend.h"

namespace vx {

namespace gl {
namespace {
uint32_t generation = 1;
bool alive = false;
GLuint instanceBuffer = 0;
GLuint whiteTexture = 0;
// Interleaved vertex and 16-bit index staging, reused by uploads.
std::vector<PackedVertex> staging;
std::vector<uint16_t> staging16;
}  // namespace

uint32_t Generation() { return generation; }
bool ContextAlive() { return alive; }

// Called by the renderer around the context's life.
void BeginContext() {
    ++generation;
    alive = true;
    glGenBuffers(1, &instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Instance) * 64, nullptr, GL_STREAM_DRAW);
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Sampled as the interface's images are (linear, clamped): one pixel looks the same either way, and a draw that
    // switches between plain colour and text then needs no second variant of its shader from the driver.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void EndContext() {
    if (alive) {
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteTextures(1, &whiteTexture);
    }
    instanceBuffer = whiteTexture = 0;
    alive = false;
    ++generation;
}

GLuint InstanceBuffer() { return instanceBuffer; }

void PointInstances(GLintptr offset) {
    constexpr GLsizei stride = sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(Instance, model) + 16 * i));
    glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(Instance, tint)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(kNormalMat0 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(Instance, normal) + 16 * i));
}

GLuint CompileProgram(const char* vertex, const char* fragment, const char* name) {
    const ProgramCacheEntry cached(vertex, fragment);
    if (const GLuint p = cached.Load()) return p;
    auto compile = [&](GLenum type, const char* src) -> GLuint {
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            Log::Error("Shader '{}' ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                       log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Shader '{}' does not link: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    CountCompiledProgram();
    cached.Store(p);
    return p;
}

void PointVertices() {
    constexpr GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, color)));
}

namespace {
// Nearest whole number (halves away from zero), without a library call: uploads pack every vertex.
int Round(float v) { return static_cast<int>(v + (v < 0 ? -0.5f : 0.5f)); }

// A unit normal in 10-bit signed fields (x, y, z; w unused).
uint32_t PackNormal(const glm::vec3& n) {
    auto field = [](float v) { return static_cast<uint32_t>(Round(std::clamp(v, -1.f, 1.f) * 511)) & 0x3ffu; };
    return field(n.x) | field(n.y) << 10 | field(n.z) << 20;
}

uint32_t PackColor(const glm::vec4& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(Round(std::clamp(v, 0.f, 1.f) * 255)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// What has spare room from being built part by part gives it back once the mesh is on the GPU.
template <class T>
void Trim(std::vector<T>& v) {
    if (v.capacity() > v.size() + v.size() / 4 + 16) v.shrink_to_fit();
}

// The staging copy of the biggest upload so far is dropped when it is large (uploads of that size happen while a
// scene loads); small ones keep it, so that later small uploads do not allocate.
constexpr std::size_t kKeptStagingBytes = 256 * 1024;
}  // namespace

Mesh::Gpu* Prepare(Mesh& mesh) {
    if (mesh.indices.empty() || mesh.vertices.empty() || !alive) return nullptr;
    if (mesh.gpu && mesh.gpu->generation == generation && mesh.gpu->revision == mesh.revision) return mesh.gpu.get();
    if (!mesh.gpu || mesh.gpu->generation != generation) {
        auto g = std::make_shared<Mesh::Gpu>();
        g->generation = generation;
        glGenVertexArrays(1, &g->vao);
        glGenBuffers(1, &g->vbo);
        glGenBuffers(1, &g->ibo);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        PointVertices();
        for (GLuint a = kModel0; a <= kNormalMat0 + 2; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        PointInstances(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        glBindVertexArray(0);
        mesh.gpu = std::move(g);
    }
    Mesh::Gpu& g = *mesh.gpu;
    // Culling trusts the bounds: a hand-built mesh may not have computed them.
    mesh.RecalculateBounds();
    const std::size_t n = mesh.vertices.size();
    staging.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        PackedVertex& v = staging[i];
        v.position = mesh.vertices[i];
        v.normal = PackNormal(i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0));
        v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
        v.color = PackColor(i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1));
    }
    // Indices past the vertex list would read outside the buffer: drop such triangles with a warning.
    std::vector<uint32_t> safe;
    const std::vector<uint32_t>* indices = &mesh.indices;
    for (uint32_t idx : mesh.indices)
        if (idx >= n) {
            Log::Warn("Mesh has an index ({}) past its {} vertices; dropping bad triangles", idx, n);
            for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
                if (mesh.indices[t] < n && mesh.indices[t + 1] < n && mesh.indices[t + 2] < n)
                    safe.insert(safe.end(), mesh.indices.begin() + t, mesh.indices.begin() + t + 3);
            indices = &safe;
            break;
        }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(PackedVertex)), staging.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const std::size_t whole = indices->size() / 3 * 3;
    // Small meshes (nearly all) index with 16 bits: half the memory and the reading.
    if (n <= 0xffff) {
        staging16.resize(whole);
        for (std::size_t i = 0; i < whole; ++i) staging16[i] = static_cast<uint16_t>((*indices)[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(whole * sizeof(uint16_t)), staging16.data(),
                     GL_STATIC_DRAW);
        g.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(whole * sizeof(uint32_t)), indices->data(),
                     GL_STATIC_DRAW);
        g.indexType = GL_UNSIGNED_INT;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g.indexCount = static_cast<GLsizei>(whole);
    g.revision = mesh.revision;
    if (staging.size() * sizeof(PackedVertex) > kKeptStagingBytes) std::vector<PackedVertex>().swap(staging);
    if (staging16.size() * sizeof(uint16_t) > kKeptStagingBytes) std::vector<uint16_t>().swap(staging16);
    Trim(mesh.vertices);
    Trim(mesh.normals);
    Trim(mesh.uvs);
    Trim(mesh.colors);
    Trim(mesh.indices);
    return g.indexCount > 0 ? &g : nullptr;
}

namespace {
void ApplySampling(const Texture& t, bool mipmaps) {
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.filter ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.filter ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
}

Texture::Gpu& Fresh(Texture& t) {
    if (!t.gpu || t.gpu->generation != generation) {
        t.gpu = std::make_shared<Texture::Gpu>();
        t.gpu->generation = generation;
        glGenTextures(1, &t.gpu->texture);
    }
    return *t.gpu;
}

// The next smaller mipmap level of an RGBA8 image: each pixel the average of the 2 x 2 (at an odd edge, the 1 x 2,
// 2 x 1 or 1 x 1) pixels it covers.
void Downsample(const unsigned char* src, int w, int h, std::vector<unsigned char>& dst) {
    const int dw = std::max(1, w / 2), dh = std::max(1, h / 2);
    dst.resize(static_cast<std::size_t>(dw) * dh * 4);
    for (int y = 0; y < dh; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < dw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const unsigned char* a = src + (static_cast<std::size_t>(y0) * w + x0) * 4;
            const unsigned char* b = src + (static_cast<std::size_t>(y0) * w + x1) * 4;
            const unsigned char* c = src + (static_cast<std::size_t>(y1) * w + x0) * 4;
            const unsigned char* d = src + (static_cast<std::size_t>(y1) * w + x1) * 4;
            unsigned char* o = &dst[(static_cast<std::size_t>(y) * dw + x) * 4];
            for (int i = 0; i < 4; ++i) o[i] = static_cast<unsigned char>((a[i] + b[i] + c[i] + d[i] + 2) / 4);
        }
    }
}

// Uploads the levels below the first. Made on the CPU: a software GL builds them with a shader of its own per
// texture, which costs more than the whole image on the CPU.
void UploadMipmaps(const Texture& t) {
    static std::vector<unsigned char> levels[2];
    const unsigned char* src = t.pixels.data();
    int w = t.width, h = t.height;
    for (int level = 1; w > 1 || h > 1; ++level) {
        std::vector<unsigned char>& dst = levels[level % 2];
        Downsample(src, w, h, dst);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
        src = dst.data();
    }
}
}  // namespace

GLuint Prepare(const Texture* texture, bool mipmapped) {
    if (!texture || !alive) return whiteTexture;
    auto& t = const_cast<Texture&>(*texture);
    if (t.renderTarget) return PrepareTarget(static_cast<RenderTexture&>(t)) ? t.gpu->texture : whiteTexture;
    // Mipmaps keep distant and slanted surfaces calm; images drawn flat on the screen (text, icons, pictures) are
    // about the size they show at and do without.
    const bool wantMipmaps = mipmapped && t.filter && t.width >= 64 && t.height >= 64;
    if (t.gpu && t.gpu->generation == generation && t.gpu->revision == t.revision && (t.gpu->mipmaps || !wantMipmaps))
        return t.gpu->texture;
    if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<std::size_t>(t.width) * t.height * 4)
        return whiteTexture;
    Texture::Gpu& g = Fresh(t);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Once a texture has mipmaps it keeps them (it was drawn in the scene, and may be again).
    const bool mipmaps = wantMipmaps || (g.mipmaps && t.filter && t.width >= 64 && t.height >= 64);
    if (g.width == t.width && g.height == t.height && g.mipmaps == mipmaps)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    if (mipmaps) UploadMipmaps(t);
    // Without mipmaps the image is complete with its first level alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
    g.width = t.width;
    g.height = t.height;
    g.mipmaps = mipmaps;
    ApplySampling(t, g.mipmaps);
    g.revision = t.revision;
    return g.texture;
}

GLuint PrepareTarget(RenderTexture& t) {
    if (!alive) return 0;
    const int w = std::max(1, t.width), h = std::max(1, t.height);
    if (t.gpu && t.gpu->generation == generation && t.gpu->fbo && t.gpu->width == w && t.gpu->height == h)
        return t.gpu->fbo;
    // Made on first use, possibly in the middle of drawing another target: leave that target bound.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    Texture::Gpu& g = Fresh(t);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(t, false);
    if (!g.fbo) glGenFramebuffers(1, &g.fbo);
    if (!g.depth) glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        Log::Error("Render texture of {} x {} is not usable (status {:#x})", w, h, status);
        return 0;
    }
    // Clear once so that a target shown before its camera drew is not garbage.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    g.width = w;
    g.height = h;
    g.revision = t.revision;
    return g.fbo;
}

}  // namespace gl

// Dropped GPU copies free their objects only in the context that made them.
Mesh::Gpu::~Gpu() {
    if (generation != gl::Generation() || !gl::ContextAlive()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

Texture::Gpu::~Gpu() {
    if (generation != gl::Generation() || !gl::ContextAlive()) return;
    glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

}  // namespace vx
