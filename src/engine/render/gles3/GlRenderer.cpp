#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/gles3/GlBackend.h"
#include "engine/render/gles3/GlShaders.h"

namespace vx::gl {

void BeginContext();
void EndContext();

namespace {

struct MeshProgram {
    GLuint id = 0;
    GLint viewProj, uvTransform, texture, color, emission, unlit, lightDir, lightColor, sky, ground, cameraPos, fog,
        fogColor;
    uint64_t scenePass = 0;  // the camera pass whose camera, light and fog it was given
    bool failed = false;     // did not build: never tried again
};

// Mesh shader features a material asks for: one program each.
enum MeshFeatures : unsigned { kTextured = 1, kTwoSided = 2, kMeshFeatureSets = 4 };

struct ParticleProgram {
    GLuint id = 0;
    GLint viewProj, right, up, uvTransform, texture, cameraPos, fog, fogColor;
    bool failed = false;  // did not build: never tried again
};

struct DrawItem {
    Mesh::Gpu* gpu;
    const Material* material;
    glm::mat4 model;
    float alpha;  // per-object tint alpha (blob shadows fade with height)
    float depth;
    bool mirrored;
};

struct ParticleInstance {
    glm::vec4 centerSize;
    glm::vec4 color;
    glm::vec2 rotation;
};

struct SystemRange {
    const ParticleSystem* system;
    int first, count;
    glm::vec3 center;
    float depth;
};

// A run of draw items with the same mesh, material and facing: one instanced draw.
struct Batch {
    std::size_t first, count;
    int queue;
    float depth;  // of its nearest item
};

struct Backend {
    // The shading programs, and the counting ones that take their place while fragments are counted.
    MeshProgram meshShade[kMeshFeatureSets], meshCount;
    ParticleProgram particlesShade, particlesCount;
    const ParticleProgram* particles = &particlesShade;
    bool counting = false;
    // The camera being drawn, for the programs that join its pass.
    uint64_t pass = 0;
    glm::mat4 passViewProj{1};
    glm::vec3 passCamPos{0};
    GLuint countFbo = 0, countColor = 0, countDepth = 0;
    int countWidth = 0, countHeight = 0;
    // Direct resolve of the anti-aliased image into the window; off when the window's format does not allow it.
    bool resolveToWindow = true;

    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLsizeiptr particleCapacity = 0, instanceCapacity = 0;

    std::vector<DrawItem> opaque, transparent;
    std::vector<Batch> batches;
    std::vector<Instance> instances;
    std::vector<ParticleInstance> particleData;
    std::vector<SystemRange> systems;
    std::vector<Camera*> cameraOrder;

    // The screen's 3D image when it is scaled or anti-aliased.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, sceneTexture = 0, resolveFbo = 0, resolveTexture = 0;
    int sceneWidth = 0, sceneHeight = 0, sceneSamples = -1;
    int maxSamples = 0;
    bool software = false;  // a CPU rasteriser (llvmpipe, softpipe, SwiftShader)

    std::shared_ptr<Mesh> shadowMesh;
    std::shared_ptr<Material> shadowMaterial;
    std::shared_ptr<Texture> softDisc;
};

std::unique_ptr<Backend> backend;

// Alpha blending for what is see-through; while fragments are counted every draw adds one to its pixel instead.
void BlendAlpha(const Backend& b) {
    glEnable(GL_BLEND);
    if (b.counting)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
void BlendOff(const Backend& b) {
    if (b.counting)
        BlendAlpha(b);
    else
        glDisable(GL_BLEND);
}

// The default particle, a soft disc, is drawn as a polygon around the part of the disc that shows: its sides touch
// the circle of kDiscReach (of the disc's radius), beyond which the disc is all but clear (under 2 / 255), so that
// the quad's clear corners cost no fragments.
constexpr int kDiscSides = 12;
constexpr float kDiscReach = 0.95f;

// A white disc with a soft edge: the default particle and the blob shadow's shape.
std::shared_ptr<Texture> MakeSoftDisc(int size, float hardness) {
    std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1 - r) / (1 - hardness), 0.f, 1.f);
            unsigned char* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(255 * a * a * (3 - 2 * a)));
        }
    auto t = Texture::FromPixels(size, size, std::move(px));
    t->repeat = false;
    return t;
}

void DeleteSceneTarget(Backend& b) {
    if (b.sceneFbo) glDeleteFramebuffers(1, &b.sceneFbo);
    if (b.resolveFbo) glDeleteFramebuffers(1, &b.resolveFbo);
    if (b.sceneColor) glDeleteRenderbuffers(1, &b.sceneColor);
    if (b.sceneDepth) glDeleteRenderbuffers(1, &b.sceneDepth);
    if (b.sceneTexture) glDeleteTextures(1, &b.sceneTexture);
    if (b.resolveTexture) glDeleteTextures(1, &b.resolveTexture);
    b.sceneFbo = b.resolveFbo = b.sceneColor = b.sceneDepth = b.sceneTexture = b.resolveTexture = 0;
    b.sceneWidth = b.sceneHeight = 0;
    b.sceneSamples = -1;
}

GLuint MakeColorTexture(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// (Re)builds the offscreen scene image; false (and the plain window framebuffer is used) when it cannot.
bool EnsureSceneTarget(Backend& b, int w, int h, int samples) {
    if (b.sceneFbo && b.sceneWidth == w && b.sceneHeight == h && b.sceneSamples == samples) return true;
    DeleteSceneTarget(b);
    glGenFramebuffers(1, &b.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.sceneFbo);
    glGenRenderbuffers(1, &b.sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.sceneDepth);
    if (samples > 0) {
        glGenRenderbuffers(1, &b.sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, b.sceneColor);
        // The window's own format, so that the image can resolve straight into it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint alphaBits = 8;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                              &alphaBits);
        glBindFramebuffer(GL_FRAMEBUFFER, b.sceneFbo);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, b.sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    } else {
        b.sceneTexture = MakeColorTexture(w, h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.sceneTexture, 0);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 0) {
        glGenFramebuffers(1, &b.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, b.resolveFbo);
        b.resolveTexture = MakeColorTexture(w, h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.resolveTexture, 0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warn("Offscreen scene image of {} x {} ({} samples) is not available; drawing at full size", w, h,
                  samples);
        DeleteSceneTarget(b);
        return false;
    }
    b.sceneWidth = w;
    b.sceneHeight = h;
    b.sceneSamples = samples;
    return true;
}

// Frustum planes (inward normals) of a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]},
            r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (auto& p : planes) p /= std::max(1e-12f, glm::length(glm::vec3(p)));
    }
    bool Visible(const glm::vec3& c, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
        return true;
    }
};

float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

void AddItem(std::vector<DrawItem>& list, const Frustum& frustum, const glm::vec3& camPos, const glm::vec3& camFwd,
             Mesh& mesh, Mesh::Gpu* gpu, const Material* material, const glm::mat4& model, float alpha) {
    const glm::vec3 localCenter = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    const glm::vec3 center = glm::vec3(model * glm::vec4(localCenter, 1));
    const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * MaxScale(model);
    if (!frustum.Visible(center, radius)) return;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    list.push_back({gpu, material, model, alpha, glm::dot(center - camPos, camFwd), mirrored});
}

void UploadInstances(Backend& b) {
    const auto bytes = static_cast<GLsizeiptr>(b.instances.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    if (bytes > b.instanceCapacity) {
        b.instanceCapacity = std::max<GLsizeiptr>(bytes + bytes / 2, sizeof(Instance) * 256);
        glBufferData(GL_ARRAY_BUFFER, b.instanceCapacity, nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last draw's storage so the driver need not wait for it.
        glBufferData(GL_ARRAY_BUFFER, b.instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, b.instances.data());
}

void ApplyMaterial(const MeshProgram& p, const Material& m) {
    glUniform4fv(p.color, 1, glm::value_ptr(m.color));
    glUniform3fv(p.emission, 1, glm::value_ptr(m.emission));
    glUniform1f(p.unlit, m.unlit ? 1.f : 0.f);
    const glm::vec4 uv = UvTransform(m.mainTexture.get(), m.mainTextureScale, m.mainTextureOffset);
    glUniform4fv(p.uvTransform, 1, glm::value_ptr(uv));
    glBindTexture(GL_TEXTURE_2D, Prepare(m.mainTexture.get(), true));
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void SetSceneUniforms(const MeshProgram& p, const glm::mat4& viewProj, const glm::vec3& camPos) {
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(camPos));
    const Light* light = nullptr;
    for (const Light* l : RenderRegistry::lights())
        if (l->enabled) {
            light = l;
            break;
        }
    const glm::vec3 toLight = light ? -glm::normalize(light->transform().forward()) : glm::vec3(0, 1, 0);
    const glm::vec3 lightColor = light ? light->color * light->intensity : glm::vec3(0);
    glUniform3fv(p.lightDir, 1, glm::value_ptr(toLight));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
    const glm::vec3 sky = RenderSettings::ambientLight * 1.2f, ground = RenderSettings::ambientLight * 0.65f;
    glUniform3fv(p.sky, 1, glm::value_ptr(sky));
    glUniform3fv(p.ground, 1, glm::value_ptr(ground));
    glUniform4f(p.fog, RenderSettings::fogStart, RenderSettings::fogEnd, RenderSettings::fog ? 1.f : 0.f, 0);
    glUniform3fv(p.fogColor, 1, glm::value_ptr(RenderSettings::fogColor));
    glUniform1i(p.texture, 0);
}

bool LinkMeshProgram(MeshProgram& m, unsigned features, const char* fragment, const char* name);

// The program for a material: the counting one while fragments are counted, else the one with the features the
// material uses (built the first time a material needs it). Null when it does not build.
MeshProgram* ProgramFor(Backend& b, const Material& m) {
    if (b.counting) return &b.meshCount;
    const unsigned features = (m.mainTexture ? kTextured : 0u) | (m.doubleSided ? kTwoSided : 0u);
    MeshProgram& p = b.meshShade[features];
    if (!p.id && !p.failed) LinkMeshProgram(p, features, nullptr, "mesh");
    return p.id ? &p : nullptr;
}

// Makes a program current, with the camera, light and fog of the pass being drawn.
void UseMeshProgram(const Backend& b, MeshProgram& p) {
    glUseProgram(p.id);
    if (p.scenePass == b.pass) return;
    SetSceneUniforms(p, b.passViewProj, b.passCamPos);
    p.scenePass = b.pass;
}

// Cuts a list sorted by material, mesh and facing into its instanced runs.
void CutBatches(const std::vector<DrawItem>& list, std::vector<Batch>& batches) {
    batches.clear();
    for (std::size_t i = 0; i < list.size();) {
        const DrawItem& first = list[i];
        std::size_t j = i + 1;
        while (j < list.size() && list[j].gpu == first.gpu && list[j].material == first.material &&
               list[j].mirrored == first.mirrored)
            ++j;
        batches.push_back({i, j - i, first.material->renderQueue, first.depth});
        i = j;
    }
}

// Draws runs of a list, each as one instanced draw, in the order given.
void DrawBatches(Backend& b, const std::vector<DrawItem>& list, const std::vector<Batch>& batches,
                 std::size_t instanceBase, Renderer::Stats& stats) {
    const Material* boundMaterial = nullptr;
    const MeshProgram* boundProgram = nullptr;
    const Mesh::Gpu* boundMesh = nullptr;
    int frontFace = -1;
    for (const Batch& batch : batches) {
        const DrawItem& first = list[batch.first];
        MeshProgram* program = ProgramFor(b, *first.material);
        if (!program) continue;
        if (program != boundProgram) {
            UseMeshProgram(b, *program);
            boundProgram = program;
            boundMaterial = nullptr;
        }
        if (first.material != boundMaterial) {
            ApplyMaterial(*program, *first.material);
            boundMaterial = first.material;
        }
        // The game's view wraps front faces clockwise; a mirrored object turns them round.
        const int wanted = first.mirrored ? 1 : 0;
        if (wanted != frontFace) {
            glFrontFace(first.mirrored ? GL_CCW : GL_CW);
            frontFace = wanted;
        }
        if (first.gpu != boundMesh) {
            glBindVertexArray(first.gpu->vao);
            boundMesh = first.gpu;
        }
        PointInstances(static_cast<GLintptr>((instanceBase + batch.first) * sizeof(Instance)));
        const auto count = static_cast<GLsizei>(batch.count);
        glDrawElementsInstanced(GL_TRIANGLES, first.gpu->indexCount, first.gpu->indexType, nullptr, count);
        ++stats.drawCalls;
        stats.meshes += count;
        stats.triangles += first.gpu->indexCount / 3 * count;
    }
}

void AppendInstances(Backend& b, const std::vector<DrawItem>& list) {
    for (const DrawItem& d : list) {
        Instance& in = b.instances.emplace_back();
        in.model = d.model;
        in.tint = {1, 1, 1, d.alpha};
        const glm::mat3 n = glm::inverseTranspose(glm::mat3(d.model));
        for (int c = 0; c < 3; ++c) in.normal[c] = glm::vec4(n[c], 0);
    }
}

// Particles are laid out once per frame for every camera; each camera only orders the systems.
void BuildParticles(Backend& b, Renderer::Stats& stats) {
    b.particleData.clear();
    b.systems.clear();
    for (const ParticleSystem* ps : RenderRegistry::particleSystems()) {
        if (ps->particleCount() == 0) continue;
        const glm::mat4& m = ps->transform().localToWorldMatrix();
        const float scale = ps->worldSpace ? 1.f : MaxScale(m);
        const int first = static_cast<int>(b.particleData.size());
        for (const auto& p : ps->particles()) {
            if (!p.alive) continue;
            const float t = std::clamp(p.age / p.life, 0.f, 1.f);
            const glm::vec3 pos = ps->worldSpace ? p.position : glm::vec3(m * glm::vec4(p.position, 1));
            const float size = glm::mix(ps->startSize, ps->endSize, t) * scale;
            b.particleData.push_back(
                {glm::vec4(pos, size), glm::mix(ps->startColor, ps->endColor, t), glm::vec2(p.rotation, 0)});
        }
        const int count = static_cast<int>(b.particleData.size()) - first;
        if (count > 0) b.systems.push_back({ps, first, count, ps->transform().position(), 0});
    }
    stats.particles = static_cast<int>(b.particleData.size());
    if (b.particleData.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(b.particleData.size() * sizeof(ParticleInstance));
    glBindBuffer(GL_ARRAY_BUFFER, b.particleBuffer);
    if (bytes > b.particleCapacity) b.particleCapacity = std::max<GLsizeiptr>(bytes + bytes / 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, b.particleCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, b.particleData.data());
}

bool LinkParticleProgram(ParticleProgram& p, const char* fragment, const char* name);

void DrawParticles(Backend& b, const Camera& cam, const glm::mat4& viewProj, Renderer::Stats& stats) {
    if (b.systems.empty()) return;
    const Transform& ct = cam.transform();
    const glm::vec3 camPos = ct.position(), fwd = ct.forward();
    for (auto& s : b.systems) s.depth = glm::dot(s.center - camPos, fwd);
    std::sort(b.systems.begin(), b.systems.end(),
              [](const SystemRange& x, const SystemRange& y) { return x.depth > y.depth; });
    // Built the first time particles are drawn: a screen without any (a menu) starts without compiling it.
    if (b.particles == &b.particlesShade && !b.particlesShade.id && !b.particlesShade.failed)
        b.particlesShade.failed = !LinkParticleProgram(b.particlesShade, shaders::kParticleFragment, "particles");
    const ParticleProgram& p = *b.particles;
    if (!p.id) return;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.right, 1, glm::value_ptr(ct.right()));
    glUniform3fv(p.up, 1, glm::value_ptr(ct.up()));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(camPos));
    glUniform4f(p.fog, RenderSettings::fogStart, RenderSettings::fogEnd, RenderSettings::fog ? 1.f : 0.f, 0);
    glUniform3fv(p.fogColor, 1, glm::value_ptr(RenderSettings::fogColor));
    glUniform1i(p.texture, 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(b.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, b.particleBuffer);
    constexpr GLsizei stride = sizeof(ParticleInstance);
    for (const auto& s : b.systems) {
        const Texture* tex = s.system->texture ? s.system->texture.get() : b.softDisc.get();
        // Without mipmaps: a software GL's trilinear lookups more than double the cost of the soft, screen-filling
        // quads, and the smooth disc needs no mipmaps to stay calm when small.
        glBindTexture(GL_TEXTURE_2D, Prepare(tex, false));
        glBindVertexArray(b.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, b.particleBuffer);
        const glm::vec4 uv = UvTransform(tex, glm::vec2(1), glm::vec2(0));
        glUniform4fv(p.uvTransform, 1, glm::value_ptr(uv));
        const auto base = static_cast<GLintptr>(s.first) * stride;
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 32));
        if (s.system->texture)
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, s.count);
        else
            glDrawArraysInstanced(GL_TRIANGLE_FAN, 4, kDiscSides, s.count);
        ++stats.drawCalls;
    }
}

void DrawCamera(Backend& b, const Camera& cam, Renderer::Stats& stats) {
    const Transform& ct = cam.transform();
    const glm::mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const Frustum frustum(viewProj);
    const glm::vec3 camPos = ct.position(), fwd = ct.forward();

    b.opaque.clear();
    b.transparent.clear();
    for (MeshRenderer* r : RenderRegistry::meshRenderers()) {
        if (!r->enabled || !r->mesh || !r->material) continue;
        Mesh::Gpu* gpu = Prepare(*r->mesh);
        if (!gpu) continue;
        AddItem(r->material->transparent ? b.transparent : b.opaque, frustum, camPos, fwd, *r->mesh, gpu,
                r->material.get(), r->transform().localToWorldMatrix(), 1);
    }
    if (Renderer::blobShadows()) {
        Mesh::Gpu* gpu = Prepare(*b.shadowMesh);
        for (const BlobShadow* s : RenderRegistry::blobShadows()) {
            const glm::vec3 pos = s->transform().position();
            // Fades out as the object rises (jumps, flips) above its ground.
            const float height = std::max(0.f, pos.y - s->groundY);
            const float fade = std::clamp(1 - height / std::max(0.01f, s->size * 1.5f), 0.f, 1.f);
            const float alpha = s->opacity * fade;
            if (alpha <= 0.004f || s->size <= 0) continue;
            const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), {pos.x, s->groundY + 0.02f, pos.z}),
                                           glm::vec3(s->size, 1, s->size));
            AddItem(b.transparent, frustum, camPos, fwd, *b.shadowMesh, gpu, b.shadowMaterial.get(), m, alpha);
        }
    }
    // Opaque: runs of one material and mesh (the fewest draws), nearest first inside each run, and the runs from
    // the nearest to the farthest, so that the depth test spares most hidden surfaces their shading. A material's
    // render queue comes first: a late queue (the far ground) draws after everything that may cover it.
    std::sort(b.opaque.begin(), b.opaque.end(), [](const DrawItem& x, const DrawItem& y) {
        if (x.material != y.material) return x.material < y.material;
        if (x.gpu != y.gpu) return x.gpu < y.gpu;
        if (x.mirrored != y.mirrored) return x.mirrored < y.mirrored;
        return x.depth < y.depth;
    });
    CutBatches(b.opaque, b.batches);
    std::sort(b.batches.begin(), b.batches.end(), [](const Batch& x, const Batch& y) {
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.depth != y.depth) return x.depth < y.depth;
        return x.first < y.first;
    });
    // Transparent: back to front, one item at a time.
    std::sort(b.transparent.begin(), b.transparent.end(), [](const DrawItem& x, const DrawItem& y) {
        if (x.material->renderQueue != y.material->renderQueue)
            return x.material->renderQueue < y.material->renderQueue;
        return x.depth > y.depth;
    });
    b.instances.clear();
    AppendInstances(b, b.opaque);
    AppendInstances(b, b.transparent);
    UploadInstances(b);

    ++b.pass;
    b.passViewProj = viewProj;
    b.passCamPos = camPos;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    BlendOff(b);
    DrawBatches(b, b.opaque, b.batches, 0, stats);

    BlendAlpha(b);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    b.batches.clear();
    for (std::size_t i = 0; i < b.transparent.size(); ++i) b.batches.push_back({i, 1, 0, 0});
    DrawBatches(b, b.transparent, b.batches, b.opaque.size(), stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CW);
    DrawParticles(b, cam, viewProj, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

template <class P>
void Locate(P& p, GLint P::*field, const char* name) {
    p.*field = glGetUniformLocation(p.id, name);
}

bool LinkMeshProgram(MeshProgram& m, unsigned features, const char* fragment, const char* name) {
    const std::string vs = shaders::MeshSource(shaders::kMeshVertex, features & kTextured, features & kTwoSided);
    const std::string fs =
        fragment ? std::string(fragment)
                 : shaders::MeshSource(shaders::kMeshFragment, features & kTextured, features & kTwoSided);
    m.id = CompileProgram(vs.c_str(), fs.c_str(), name);
    if (!m.id) {
        m.failed = true;
        return false;
    }
    Locate(m, &MeshProgram::viewProj, "uViewProj");
    Locate(m, &MeshProgram::uvTransform, "uUvTransform");
    Locate(m, &MeshProgram::texture, "uTexture");
    Locate(m, &MeshProgram::color, "uColor");
    Locate(m, &MeshProgram::emission, "uEmission");
    Locate(m, &MeshProgram::unlit, "uUnlit");
    Locate(m, &MeshProgram::lightDir, "uLightDir");
    Locate(m, &MeshProgram::lightColor, "uLightColor");
    Locate(m, &MeshProgram::sky, "uSky");
    Locate(m, &MeshProgram::ground, "uGround");
    Locate(m, &MeshProgram::cameraPos, "uCameraPos");
    Locate(m, &MeshProgram::fog, "uFog");
    Locate(m, &MeshProgram::fogColor, "uFogColor");
    return true;
}

bool LinkParticleProgram(ParticleProgram& p, const char* fragment, const char* name) {
    p.id = CompileProgram(shaders::kParticleVertex, fragment, name);
    if (!p.id) return false;
    Locate(p, &ParticleProgram::viewProj, "uViewProj");
    Locate(p, &ParticleProgram::right, "uRight");
    Locate(p, &ParticleProgram::up, "uUp");
    Locate(p, &ParticleProgram::uvTransform, "uUvTransform");
    Locate(p, &ParticleProgram::texture, "uTexture");
    Locate(p, &ParticleProgram::cameraPos, "uCameraPos");
    Locate(p, &ParticleProgram::fog, "uFog");
    Locate(p, &ParticleProgram::fogColor, "uFogColor");
    return true;
}

// Draws every enabled camera: into its target texture, or into `screenFbo` (w x h). Returns whether a camera drew
// over the whole of the screen image, clearing it first.
bool DrawCameras(Backend& b, GLuint screenFbo, int w, int h, Renderer::Stats& stats) {
    b.cameraOrder.clear();
    for (Camera* c : RenderRegistry::cameras())
        if (c->enabled && !(b.counting && c->targetTexture)) b.cameraOrder.push_back(c);
    // Few cameras: an insertion sort keeps equal depths in registration order without stable_sort's buffer.
    for (std::size_t i = 1; i < b.cameraOrder.size(); ++i)
        for (std::size_t j = i; j > 0 && b.cameraOrder[j - 1]->depth > b.cameraOrder[j]->depth; --j)
            std::swap(b.cameraOrder[j - 1], b.cameraOrder[j]);
    bool screenDrawn = false;
    for (Camera* cam : b.cameraOrder) {
        GLuint fbo = screenFbo;
        int vw = w, vh = h;
        if (cam->targetTexture) {
            fbo = PrepareTarget(*cam->targetTexture);
            if (!fbo) continue;
            vw = cam->targetTexture->gpu->width;
            vh = cam->targetTexture->gpu->height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, vw, vh);
        glDepthMask(GL_TRUE);
        GLbitfield clear = GL_DEPTH_BUFFER_BIT;
        // The screen starts cleared already when no camera clears it before drawing.
        if (cam->clearColor && !b.counting) {
            const glm::vec4& c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (fbo != screenFbo || screenDrawn || (clear & GL_COLOR_BUFFER_BIT) || b.counting) glClear(clear);
        if (fbo == screenFbo) screenDrawn = true;
        DrawCamera(b, *cam, stats);
        ++stats.cameras;
    }
    return screenDrawn;
}

// The first screen camera in draw order, when it draws to the screen and clears its colour: the screen image
// needs no clear of its own then.
bool FirstScreenCameraClears() {
    const Camera* first = nullptr;
    for (const Camera* c : RenderRegistry::cameras())
        if (c->enabled && (!first || c->depth < first->depth)) first = c;
    return first && !first->targetTexture && first->clearColor;
}

// Copies the offscreen scene image onto the window: resolved (anti-aliased) and scaled by the blit alone, so that
// no pixel is shaded twice.
void PresentScene(Backend& b, int sw, int sh, int w, int h, int samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.sceneFbo);
    if (samples > 0 && sw == w && sh == h && b.resolveToWindow) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (glGetError() == GL_NO_ERROR) return;
        // The window's pixel format differs from the image's: resolve into a texture of our own first.
        b.resolveToWindow = false;
        Log::Info("Anti-aliased image resolves through a copy (the window's pixel format differs)");
    }
    if (samples > 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b.resolveFbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, b.resolveFbo);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, sw == w && sh == h ? GL_NEAREST : GL_LINEAR);
}

}  // namespace

bool BackendInit() {
    if (backend) return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error("Renderer needs a current OpenGL ES 3 context");
        return false;
    }
    // Errors left by whoever used the context before say nothing about it.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (glGetError() != GL_NO_ERROR || major < 3) {
        Log::Error("Renderer needs OpenGL ES 3.0; the context is '{}'", version);
        return false;
    }
    BeginContext();
    auto b = std::make_unique<Backend>();
    // The interface's program shows whether this GL can draw at all; the mesh and particle programs are built when
    // a scene first needs them, so that a menu starts without compiling them.
    if (!UiInit()) {
        Log::Error("Renderer shaders are not usable; nothing will be drawn");
        EndContext();
        return false;
    }

    glGenVertexArrays(1, &b->particleVao);
    glGenBuffers(1, &b->particleCorners);
    glGenBuffers(1, &b->particleBuffer);
    glBindVertexArray(b->particleVao);
    // The square of a textured particle (a strip), then the polygon around the soft disc's visible part (a fan).
    std::array<float, 2 * (4 + kDiscSides)> corners = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    const float rim = 0.5f * kDiscReach / std::cos(3.14159265f / kDiscSides);
    for (int i = 0; i < kDiscSides; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kDiscSides;
        corners[static_cast<std::size_t>(8 + 2 * i)] = rim * std::cos(a);
        corners[static_cast<std::size_t>(9 + 2 * i)] = rim * std::sin(a);
    }
    glBindBuffer(GL_ARRAY_BUFFER, b->particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, b->particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, 4096, nullptr, GL_STREAM_DRAW);
    b->particleCapacity = 4096;
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(16));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(32));
    glBindVertexArray(0);

    b->softDisc = MakeSoftDisc(64, 0.0f);
    b->shadowMesh = Mesh::Plane(1);
    b->shadowMaterial = Material::Create({0, 0, 0, 1}, MakeSoftDisc(64, 0.25f));
    b->shadowMaterial->unlit = true;
    b->shadowMaterial->transparent = true;
    b->shadowMaterial->renderQueue = -1000;  // on the ground, under every other transparent thing
    b->instanceCapacity = sizeof(Instance) * 64;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    b->maxSamples = std::max(0, static_cast<int>(maxSamples));
#ifdef __EMSCRIPTEN__
    // WebGL's window image is RGB without alpha and cannot take a multisampled blit of another format; the browser
    // build draws without the offscreen anti-aliased image.
    b->maxSamples = 0;
#endif
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = rendererName ? rendererName : "";
    b->software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                  name.find("SwiftShader") != std::string::npos;
    backend = std::move(b);
    Log::Info("Renderer on {} ({})", version, name);
    return true;
}

void BackendShutdown() {
    if (!backend) return;
    Backend& b = *backend;
    DeleteSceneTarget(b);
    for (const MeshProgram& m : b.meshShade)
        if (m.id) glDeleteProgram(m.id);
    for (GLuint program : {b.meshCount.id, b.particlesShade.id, b.particlesCount.id})
        if (program) glDeleteProgram(program);
    if (b.countFbo) glDeleteFramebuffers(1, &b.countFbo);
    if (b.countColor) glDeleteRenderbuffers(1, &b.countColor);
    if (b.countDepth) glDeleteRenderbuffers(1, &b.countDepth);
    glDeleteVertexArrays(1, &b.particleVao);
    glDeleteBuffers(1, &b.particleCorners);
    glDeleteBuffers(1, &b.particleBuffer);
    UiShutdown();
    // Our own meshes and textures go while the context still lives.
    b.shadowMesh.reset();
    b.shadowMaterial.reset();
    b.softDisc.reset();
    backend.reset();
    EndContext();
}

bool BackendActive() { return backend != nullptr; }
bool BackendSoftware() { return backend && backend->software; }

void BackendFrame(Renderer::Stats& stats) {
    if (!backend) return;
    Backend& b = *backend;
    stats = {};
    const int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
    const float scale = std::clamp(Renderer::resolutionScale(), 0.25f, 1.f);
    const int samples = std::min(Renderer::msaaSamples(), b.maxSamples);
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    const bool offscreen = (sw != w || sh != h || samples > 0) && EnsureSceneTarget(b, sw, sh, samples);
    const GLuint screenFbo = offscreen ? b.sceneFbo : 0;
    const int screenW = offscreen ? sw : w, screenH = offscreen ? sh : h;

    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    glViewport(0, 0, screenW, screenH);
    if (!FirstScreenCameraClears()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    BuildParticles(b, stats);
    DrawCameras(b, screenFbo, screenW, screenH, stats);
    // The GL may start on the scene while the interface is laid out (a software GL draws on other threads).
    glFlush();

    if (offscreen) PresentScene(b, sw, sh, w, h, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    int uiDraws = 0;
    stats.uiQuads = DrawUi(w, h, uiDraws);
    stats.drawCalls += uiDraws;
    glBindVertexArray(0);
}

Renderer::FragmentCount BackendCountFragments() {
    Renderer::FragmentCount result;
    if (!backend) return result;
    Backend& b = *backend;
    if (!b.meshCount.id && (!LinkMeshProgram(b.meshCount, 0, shaders::kCountFragment, "mesh counter") ||
                            !LinkParticleProgram(b.particlesCount, shaders::kCountFragment, "particle counter"))) {
        Log::Error("Fragment counting is not available: its shaders do not build");
        return result;
    }
    const int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
    const float scale = std::clamp(Renderer::resolutionScale(), 0.25f, 1.f);
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    if (!b.countFbo || b.countWidth != w || b.countHeight != h) {
        if (!b.countFbo) glGenFramebuffers(1, &b.countFbo);
        if (!b.countColor) glGenRenderbuffers(1, &b.countColor);
        if (!b.countDepth) glGenRenderbuffers(1, &b.countDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, b.countColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, b.countDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, b.countFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.countColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.countDepth);
        b.countWidth = w;
        b.countHeight = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, b.countFbo);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Fragment counting is not available: no counting target");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return result;
    }
    // The scene counts into red, at the size it is drawn at; the interface into green, over the whole screen.
    b.counting = true;
    b.particles = &b.particlesCount;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Renderer::Stats stats;
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE);
    BuildParticles(b, stats);
    DrawCameras(b, b.countFbo, sw, sh, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, b.countFbo);
    glViewport(0, 0, w, h);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
    UiCounting(true);
    int draws = 0;
    DrawUi(w, h, draws);
    UiCounting(false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    b.counting = false;
    b.particles = &b.particlesShade;

    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.countFbo);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    uint64_t scene = 0, ui = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        scene += px[i];
        ui += px[i + 1];
    }
    const double pixels = static_cast<double>(w) * h;
    result.scene = static_cast<double>(scene) / pixels;
    result.ui = static_cast<double>(ui) / pixels;
    result.valid = true;
    return result;
}

void BackendFinish() {
    if (backend) glFinish();
}

bool BackendScreenshot(const std::filesystem::path& file) {
    if (!backend) {
        Log::Error("Screenshot '{}' not written: no renderer is running", file.string());
        return false;
    }
    const int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4), flipped(px.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("Screenshot '{}' not written: the window's pixels cannot be read", file.string());
        return false;
    }
    // GL rows run bottom-up; PNG rows top-down. The window is opaque whatever its alpha channel holds.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[static_cast<std::size_t>(h - 1 - y) * row], row, &flipped[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("Screenshot '{}' not written: the file cannot be created", file.string());
        return false;
    }
    Log::Info("Screenshot written to {}", file.string());
    return true;
}

}  // namespace vx::gl
