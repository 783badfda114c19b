/*
 * Forwards the public rendering calls to the GL backend and holds the quality settings that the
 * backend reads back while it draws. Init hooks a subsystem into the engine, whose render phase
 * then reaches the backend through RenderFrame. The settings live apart from the GL context, so
 * they can be changed before Init or without it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace vx {

namespace gl {
bool BackendInit();
void BackendShutdown();
bool BackendActive();
bool BackendSoftware();
void BackendFrame(Renderer::Stats& stats);
Renderer::FragmentCount BackendCountFragments();
bool BackendScreenshot(const std::filesystem::path& file);
void BackendFinish();
}  // namespace gl

namespace {
struct Quality {
    // Multiplies the window's width and height; the backend clamps it to 0.25 to 1.
    float resolutionScale;
    bool blobShadows;
    float particleScale;
    int msaa;
};
// 0: phones that struggle; 1: the usual; 2: everything on.
constexpr Quality kPresets[3] = {
    {0.7f, false, 0.4f, 0},
    {1.0f, true, 0.7f, 0},
    {1.0f, true, 1.0f, 4},
};

int level = 2;
// Can mix two presets: SetQualityLevel(0, false) at startup gives level 0 with particle scale 0.4,
// yet keeps resolution scale 1 and 4 samples.
Quality current = kPresets[2];
Renderer::Stats stats;

class RenderSubsystem final : public EngineSubsystem {
public:
    void Render() override { Renderer::RenderFrame(); }
};
RenderSubsystem subsystem;
}  // namespace

bool Renderer::Init() {
    if (!gl::BackendActive() && !gl::BackendInit()) return false;
    // Also after an engine restart (which forgets its subsystems) with the context still alive.
    Engine::AddSubsystem(&subsystem);
    return true;
}

void Renderer::Shutdown() {
    // Unhooked first, so the engine stops calling in before the GL objects go; the context must
    // still be current for their deletion.
    Engine::RemoveSubsystem(&subsystem);
    gl::BackendShutdown();
}

bool Renderer::Active() { return gl::BackendActive(); }
bool Renderer::softwareRendering() { return gl::BackendSoftware(); }

void Renderer::SetQualityLevel(int requested, bool applyExpensiveChanges) {
    const int clamped = std::clamp(requested, 0, 2);
    if (clamped != requested) Log::Warn("Quality level {} does not exist; using {}", requested, clamped);
    level = clamped;
    const Quality& q = kPresets[clamped];
    current.blobShadows = q.blobShadows;
    current.particleScale = q.particleScale;
    // New framebuffers (another size, anti-aliasing) only when the caller accepts the cost now.
    if (applyExpensiveChanges) {
        current.resolutionScale = q.resolutionScale;
        current.msaa = q.msaa;
    }
}

int Renderer::qualityLevel() { return level; }
float Renderer::resolutionScale() { return current.resolutionScale; }
bool Renderer::blobShadows() { return current.blobShadows; }
float Renderer::particleScale() { return current.particleScale; }
int Renderer::msaaSamples() { return current.msaa; }

bool Renderer::SaveScreenshot(const std::filesystem::path& file) { return gl::BackendScreenshot(file); }
void Renderer::Finish() { gl::BackendFinish(); }

Renderer::Stats Renderer::lastFrame() { return stats; }

// Without a backend this returns before resetting the stats, so lastFrame keeps the earlier
// numbers.
void Renderer::RenderFrame() { gl::BackendFrame(stats); }

Renderer::FragmentCount Renderer::CountFragments() { return gl::BackendCountFragments(); }

}  // namespace vx
