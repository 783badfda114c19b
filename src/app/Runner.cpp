#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/AutoPilot.h"
#include "app/FrameProfile.h"
#include "app/InputScript.h"
#include "app/InstanceLock.h"
#include "app/RunReport.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Window.h"
#include "engine/render/Renderer.h"
#include "menus/QualitySettingsLevel.h"
#include "scenes/EngineSetup.h"
#include "scenes/SceneRegistry.h"
#include "services/GameData.h"

namespace vx {

namespace {

// The first scene that exists of the ones a player would start in.
std::string DefaultScene() {
    for (const char* s : {"MainMenu", "City", "Demo"})
        if (SceneManager::Exists(s)) return s;
    return "Demo";
}

}  // namespace

int RunGame(const CommandLine& cl) {
    const bool displayPresent =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (std::getenv("SDL_VIDEODRIVER") != nullptr);
    const bool headless = cl.headless || !displayPresent;

    InputScript script;
    if (!cl.script.empty())
        if (auto err = InputScript::Load(cl.script, script)) {
            std::fprintf(stderr, "vrellix: %s\n", err->c_str());
            return 2;
        }

    // Usage errors first, before anything starts up.
    SceneManager::ClearRegistry();
    RegisterAllScenes();
    const std::string scene = cl.scene.empty() ? DefaultScene() : cl.scene;
    if (!SceneManager::Exists(scene)) {
        std::string known;
        for (auto& n : SceneManager::Names()) known += (known.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "vrellix: unknown scene '%s' (known: %s)\n", Printable(scene).c_str(), known.c_str());
        return 2;
    }
    // Broken game data stops the program before anything is shown, with the file, entry and field named.
    if (auto err = GameData::Load()) {
        std::fprintf(stderr, "vrellix: %s\n", err->c_str());
        return 2;
    }

    // One game per data directory, for as long as this one runs.
    const std::filesystem::path dataDir = cl.dataDir.value_or(CommandLine::DefaultDataDir());
    InstanceLock instanceLock;
    std::string lockDetail;
    switch (instanceLock.Acquire(dataDir, lockDetail)) {
        case InstanceLock::Result::Acquired:
            break;
        case InstanceLock::Result::HeldElsewhere:
            std::fprintf(stderr, "vrellix: the game is already running with the data directory %s%s\n",
                         Printable(dataDir.string()).c_str(),
                         lockDetail.empty() ? "" : (" (process " + lockDetail + ")").c_str());
            return 2;
        case InstanceLock::Result::Unavailable:
            Log::Warn("no single-instance lock: {}", lockDetail);
            break;
    }

    EngineOptions eo;
    // A window runs on the real clock unless a fixed frame time was asked for (repeatable screenshots).
    eo.headless = headless;
    eo.fixedClock = headless || cl.dt.has_value();
    eo.frameTime = cl.dt.value_or(0.02);
    eo.seed = cl.seed;
    eo.dataDir = dataDir;
    eo.mute = cl.mute;
    eo.wavFile = cl.wav.string();
    eo.showFps = cl.fps;
    Application::useKeyboard = cl.keyboard;
    Application::languageOverride = cl.language;
    EngineSetup::Start(eo);
    if (cl.now) LocalClock::StartAt(*cl.now);
    // The command line's quality holds for this run over the saved choice, until the player picks one.
    QualitySettingsLevel::commandLineLevel = cl.quality;

    if (!cl.trace.empty() && !RunReport::StartTrace(cl.trace)) {
        std::fprintf(stderr, "vrellix: cannot write trace file %s: %s\n", Printable(cl.trace.string()).c_str(),
                     RunReport::TraceError().c_str());
        EngineSetup::Stop();
        return 2;
    }
    if (!headless) {
        if (!Window::Open(cl.windowWidth, cl.windowHeight, cl.fullscreen)) {
            std::fprintf(stderr, "vrellix: cannot open a window here; use --headless to run without one\n");
            EngineSetup::Stop();
            return 2;
        }
        if (!Renderer::Init()) {
            std::fprintf(stderr, "vrellix: cannot start OpenGL ES 3 rendering; use --headless to run without it\n");
            Window::Close();
            EngineSetup::Stop();
            return 2;
        }
        // The player's saved level, else the default (lighter without a graphics card, where the full look's 4x
        // anti-aliasing halves the frame rate); --quality overrides both for this run.
        QualitySettingsLevel::Apply(QualitySettingsLevel::StartLevel(), true);
        if (!cl.quality && Renderer::softwareRendering() && Renderer::qualityLevel() < 2)
            Log::Info("software rendering: graphics quality {} (--quality 2 for the full look)",
                      Renderer::qualityLevel());
    }
    // The demo driver takes the wheel in every race scene that loads.
    if (cl.autoplay) SceneManager::onSceneLoaded.push_back([](const std::string&) { AutoPilot::Attach(); });
    SceneManager::LoadNow(scene);

    const uint64_t frames = cl.frames.value_or(headless ? 3000 : UINT64_MAX);
    std::size_t nextShot = 0;
    auto shots = cl.screenshots;
    std::sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    int code = 0;
    FrameProfile profile, whole;
    for (uint64_t f = 1; f <= frames && !Application::quitRequested; ++f) {
        if (headless)
            Input::BeginFrame();
        else
            Window::PumpEvents();
        if (!script.RunDue(f)) break;
        Engine::Frame();
        // A trace that cannot be written (a full disk) ends the run: its output would be silently short.
        if (!RunReport::TraceError().empty()) break;
        while (nextShot < shots.size() && shots[nextShot].frame <= f) {
            if (headless) {
                Log::Warn("screenshot at frame {} skipped: there is no window in a headless run",
                          shots[nextShot].frame);
            } else if (!Renderer::SaveScreenshot(shots[nextShot].file)) {
                code = 1;
            }
            ++nextShot;
        }
        if (!headless) {
            using Clock = std::chrono::steady_clock;
            auto us = [](Clock::time_point a, Clock::time_point b) {
                return std::chrono::duration<double, std::micro>(b - a).count();
            };
            // A profile waits for the GL before presenting, so that a slow frame says whether it went in drawing,
            // in presenting or in the limiter's sleep.
            const auto s0 = Clock::now();
            if (cl.profile) Renderer::Finish();
            const auto s1 = Clock::now();
            Window::Swap();
            const auto s2 = Clock::now();
            if (!cl.dt) Window::WaitForNextFrame();
            const auto s3 = Clock::now();
            Engine::stats.gpuWait = us(s0, s1);
            Engine::stats.present = us(s1, s2);
            Engine::stats.sleep = us(s2, s3);
        }
        if (cl.profile) {
            profile.Add(Engine::stats);
            whole.Add(Engine::stats);
        }
        if (cl.progress && f % 250 == 0) {
            RunReport::PrintProgress(stdout);
            if (cl.profile) profile.Print(stdout, "since the last progress line", true);
        }
    }

    if (cl.profile) whole.Print(stdout, "whole run", false);
    const bool traceComplete = RunReport::StopTrace();
    const std::string summary = RunReport::Summary().dump();
    if (!headless) {
        Renderer::Shutdown();
        Window::Close();
    }
    EngineSetup::Stop();
    if (!traceComplete) {
        std::fprintf(stderr, "vrellix: cannot write trace file %s: %s; the run was stopped\n",
                     Printable(cl.trace.string()).c_str(), RunReport::TraceError().c_str());
        return 1;
    }
    std::printf("%s\n", summary.c_str());
    return code ? code : Application::quitCode;
}

}  // namespace vx
