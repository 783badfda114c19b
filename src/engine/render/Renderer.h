#pragma once
#include <filesystem>
#include <string>

namespace vx {

// The rendering subsystem. Draws every enabled camera (by depth) with the scene's light and fog, then the UI
// canvases, into the window. Draws are sorted and batched by mesh and material.
//
// The window owns the GL context: it makes an OpenGL ES 3 context current, calls Init (which registers the
// renderer with the engine, so that every Engine::Frame draws), keeps Screen::width/height equal to the drawable
// size, and swaps buffers after the frame (EndFrame). Without Init (headless runs) nothing is drawn, while cameras,
// particles, animators and the quality settings still work.
class Renderer {
public:
    // Needs a current GL ES 3 context (made by the window). Returns false with a log line when it cannot start.
    static bool Init();
    static void Shutdown();
    static bool Active();
    // The GL driver rasterises on the CPU (no graphics card): the program starts at a lighter quality level.
    static bool softwareRendering();
    // Resolution scale, shadows, particle counts and anti-aliasing by quality level 0, 1 or 2; without the expensive
    // changes, only what needs no new buffers is applied.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static int qualityLevel();
    // Writes the current back buffer as PNG. Returns false with a log line on failure. Call it after the frame was
    // drawn and before the buffers are swapped.
    static bool SaveScreenshot(const std::filesystem::path& file);
    // Waits until the GL has drawn everything asked of it so far (a profile's measure of how long a frame waits for
    // the rasteriser, apart from presenting it).
    static void Finish();
    struct Stats {
        int drawCalls = 0, meshes = 0, triangles = 0, uiQuads = 0, particles = 0, cameras = 0;
    };
    static Stats lastFrame();
    // Shaded fragments per screen pixel: the frame as it stands drawn again into a counter (each fragment that passes
    // the depth test adds one to its pixel), split into the 3D scene and the interface. For benchmarks and tuning;
    // it costs a frame and a read-back, and leaves the window's image alone.
    struct FragmentCount {
        double scene = 0, ui = 0;
        bool valid = false;  // false: no renderer, or counting is not possible here
    };
    static FragmentCount CountFragments();

    // Linked shader programs are kept here between runs, checked against the GL driver and the shader sources (a
    // stale or damaged entry is built again and rewritten). Empty: $XDG_CACHE_HOME/vrellix, else ~/.cache/vrellix.
    static inline std::filesystem::path programCacheDirectory;
    // Programs built from source and programs loaded from the cache since the process started.
    struct ProgramCounts {
        int compiled = 0, loaded = 0;
    };
    static ProgramCounts programCounts();

    // Draws one frame now into the default framebuffer (what the engine's render phase calls).
    static void RenderFrame();
    // The settings the quality level chose (in effect now).
    static float resolutionScale();
    static bool blobShadows();
    static float particleScale();
    static int msaaSamples();
};

}  // namespace vx
