// 500 meshes through the renderer against a plain loop of raw GL draws of the same meshes with the same
// shader, both finished on the GPU each frame. Reported: time per frame of each, their ratio (goal <= 1.2),
// draw calls and heap allocations per renderer frame once the scene is warm (goal 0); also the unbatchable
// worst case.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <new>

#include "Brief.h"
#include "OffscreenGl.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/gles3/GlBackend.h"
#include "engine/render/gles3/GlShaders.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Under the sanitizers their allocator keeps new and delete (it checks that they pair up); the count stays at zero.
#ifndef VX_SANITIZE
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The matching release of the counting allocator above (which takes its memory from malloc).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

using namespace vx;

namespace {

constexpr int kWidth = 640, kHeight = 360, kObjects = 500;

struct World {
    // Kept for the process, as the renderer's state is.
    bench::OffscreenGl& gl = *new bench::OffscreenGl("render bench", kWidth, kHeight);
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<MeshRenderer*> renderers;
    bool ok = false;

    World() {
        if (!gl.context) return;
        Engine::Init(std::make_unique<FixedStepClock>(1.0 / 60));
        Screen::width = kWidth;
        Screen::height = kHeight;
        Renderer::SetQualityLevel(1);  // full resolution, no anti-aliasing: both sides draw straight to the window
        if (!Renderer::Init()) return;

        GameObject& camGo = GameObject::Create("Main Camera");
        camGo.transform().SetPosition({0, 14, 18});
        camGo.transform().SetEulerAngles({35, 180, 0});
        camGo.AddComponent<Camera>();
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetEulerAngles({50, 150, 0});
        sun.AddComponent<Light>();
        meshes = {Mesh::Box(), Mesh::Sphere(16), Mesh::Cylinder(16), Mesh::Cone(16), Mesh::Torus()};
        for (int i = 0; i < 10; ++i)
            materials.push_back(Material::Create({0.3f + 0.07f * i, 0.9f - 0.06f * i, 0.5f, 1}));
        // A 25 x 20 field of props in front of the camera; neighbours differ in mesh and material.
        for (int i = 0; i < kObjects; ++i) {
            GameObject& go = GameObject::Create("Prop");
            go.transform().SetPosition({(i % 25 - 12) * 1.6f, 0.5f, -(i / 25) * 1.6f});
            go.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            auto& r = go.AddComponent<MeshRenderer>();
            r.mesh = meshes[i % meshes.size()];
            r.material = materials[(i / meshes.size()) % materials.size()];  // 50 mesh-material pairs
            renderers.push_back(&r);
        }
        ok = true;
    }
    // The scene goes before the renderer's lists it is registered in, which are destroyed at exit after this.
    ~World() {
        if (ok) Engine::Shutdown();
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// The same shader, driven the plain way: per object, bind its mesh, set its material and its placement, draw.
struct RawLoop {
    GLuint program = 0;
    std::vector<GLuint> vaos;
    GLint viewProj, uvTransform, texture, color, emission, unlit, lightDir, lightColor, sky, ground, cameraPos, fog,
        fogColor;

    explicit RawLoop(World& w) {
        // The renderer's program for untextured, single-sided materials (all of them here).
        const std::string vs = gl::shaders::MeshSource(gl::shaders::kMeshVertex, false, false);
        const std::string fs = gl::shaders::MeshSource(gl::shaders::kMeshFragment, false, false);
        program = gl::CompileProgram(vs.c_str(), fs.c_str(), "raw");
        auto at = [&](const char* n) { return glGetUniformLocation(program, n); };
        viewProj = at("uViewProj");
        uvTransform = at("uUvTransform");
        texture = at("uTexture");
        color = at("uColor");
        emission = at("uEmission");
        unlit = at("uUnlit");
        lightDir = at("uLightDir");
        lightColor = at("uLightColor");
        sky = at("uSky");
        ground = at("uGround");
        cameraPos = at("uCameraPos");
        fog = at("uFog");
        fogColor = at("uFogColor");
        for (auto& m : w.meshes) {
            Mesh::Gpu* g = gl::Prepare(*m);
            GLuint vao = 0;
            glGenVertexArrays(1, &vao);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
            gl::PointVertices();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
            glBindVertexArray(0);
            vaos.push_back(vao);
        }
    }

    void Draw(World& w) {
        Camera& cam = *Camera::main();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDepthMask(GL_TRUE);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glUseProgram(program);
        const glm::mat4 vp = cam.projectionMatrix() * cam.viewMatrix();
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(cameraPos, 1, glm::value_ptr(cam.transform().position()));
        glUniform3f(lightDir, 0.3f, 0.8f, 0.5f);
        glUniform3f(lightColor, 1, 0.96f, 0.9f);
        glUniform3fv(sky, 1, glm::value_ptr(RenderSettings::ambientLight * 1.2f));
        glUniform3fv(ground, 1, glm::value_ptr(RenderSettings::ambientLight * 0.65f));
        glUniform4f(fog, 0, 0, 0, 0);
        glUniform3f(fogColor, 0, 0, 0);
        glUniform1i(texture, 0);
        glActiveTexture(GL_TEXTURE0);
        for (MeshRenderer* r : w.renderers) {
            std::size_t mi = 0;
            while (w.meshes[mi] != r->mesh) ++mi;
            glBindVertexArray(vaos[mi]);
            const Material& m = *r->material;
            glUniform4fv(color, 1, glm::value_ptr(m.color));
            glUniform3fv(emission, 1, glm::value_ptr(m.emission));
            glUniform1f(unlit, 0);
            glUniform4f(uvTransform, 1, -1, 0, 1);
            glBindTexture(GL_TEXTURE_2D, gl::Prepare(m.mainTexture.get(), true));
            const glm::mat4& model = r->transform().localToWorldMatrix();
            const glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
            for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(gl::kModel0 + c, glm::value_ptr(model[c]));
            glVertexAttrib4f(gl::kTint, 1, 1, 1, 1);
            for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(gl::kNormalMat0 + c, glm::value_ptr(n[c]));
            glDrawElements(GL_TRIANGLES, r->mesh->gpu->indexCount, r->mesh->gpu->indexType, nullptr);
        }
        glBindVertexArray(0);
    }
};

double rawSecondsPerFrame = 0;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_RawGlLoop(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    static RawLoop raw(w);
    raw.Draw(w);
    glFinish();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        raw.Draw(w);
        glFinish();
        total += std::chrono::steady_clock::now() - t0;
    }
    rawSecondsPerFrame = Seconds(total) / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = kObjects;
    state.counters["msPerFrame"] = rawSecondsPerFrame * 1e3;
}
BENCHMARK(BM_RawGlLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Renderer(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    for (int i = 0; i < 3; ++i) Renderer::RenderFrame();  // warm: buffers sized, meshes uploaded
    glFinish();
    std::chrono::steady_clock::duration total{};
    long allocs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const long before = allocations.load();
        Renderer::RenderFrame();
        allocs += allocations.load() - before;
        glFinish();
        total += std::chrono::steady_clock::now() - t0;
    }
    const double perFrame = Seconds(total) / static_cast<double>(state.iterations());
    state.counters["msPerFrame"] = perFrame * 1e3;
    state.counters["drawCalls"] = Renderer::lastFrame().drawCalls;
    state.counters["meshes"] = Renderer::lastFrame().meshes;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (rawSecondsPerFrame > 0) state.counters["ratioToRaw"] = perFrame / rawSecondsPerFrame;
}
BENCHMARK(BM_Renderer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst case for batching: every object has a material of its own, so each is a draw call of its own.
void BM_RendererUnbatched(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    std::vector<std::shared_ptr<Material>> shared;
    for (MeshRenderer* r : w.renderers) {
        shared.push_back(r->material);
        r->material = r->material->Clone();
    }
    for (int i = 0; i < 3; ++i) Renderer::RenderFrame();
    glFinish();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Renderer::RenderFrame();
        glFinish();
        total += std::chrono::steady_clock::now() - t0;
    }
    const double perFrame = Seconds(total) / static_cast<double>(state.iterations());
    state.counters["msPerFrame"] = perFrame * 1e3;
    state.counters["drawCalls"] = Renderer::lastFrame().drawCalls;
    if (rawSecondsPerFrame > 0) state.counters["ratioToRaw"] = perFrame / rawSecondsPerFrame;
    for (std::size_t i = 0; i < w.renderers.size(); ++i) w.renderers[i]->material = shared[i];
}
BENCHMARK(BM_RendererUnbatched)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    vx::bench::TakeBriefFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
