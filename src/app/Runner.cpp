#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/AutoPilot.h"
#include "app/FocusPlan.h"
#include "app/FrameProfile.h"
#include "app/InputScript.h"
#include "app/InstanceLock.h"
#include "app/MicrosecondClock.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayStore.h"
#include "app/ReplayWatch.h"
#include "app/RunReport.h"
#include "app/WindowMemory.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "menus/QualitySettingsLevel.h"
#include "scenes/EngineSetup.h"
#include "scenes/SceneRegistry.h"
#include "services/GameData.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiLayout.h"

// The page reads the same JSON summary as a headless run prints (Module.vxSummary()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_summary() {
    static std::string text;
    text = vx::RunReport::Summary().dump();
    return text.c_str();
}
// Where the named object shows, for the page's tests to touch it as a player would: its centre in drawn pixels
// from the top left, and the drawn size; "null" when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_widget(const char* name) {
    static std::string text;
    vx::GameObject* go = vx::GameObject::Find(name);
    if (!go || !go->activeInHierarchy() || !vx::UiLayout::CanvasOf(*go)) return "null";
    const glm::vec2 c = vx::UiLayout::Of(*go).ScreenRect().center();
    text =
        nlohmann::json{
            {"x", c.x}, {"y", vx::Screen::height - c.y}, {"width", vx::Screen::width}, {"height", vx::Screen::height}}
            .dump();
    return text.c_str();
}
// web/library.js: tells the page that the game has ended.
extern "C" void vx_web_quit(int code);
#endif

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
    // A new game at every start unless a seed was asked for; the log and the summary say which one was used.
    eo.seed = cl.seedGiven ? cl.seed : std::random_device{}();
    RunReport::seed = eo.seed;
    eo.dataDir = dataDir;
    eo.mute = cl.mute;
    eo.wavFile = cl.wav.string();
    eo.showFps = cl.fps;
    Application::useKeyboard = cl.keyboard;
    Application::languageOverride = cl.language;
    EngineSetup::Start(eo);
    Log::Info("random seed {}{}", eo.seed, cl.seedGiven ? " (--seed)" : " (from the system's entropy)");
    if (cl.now) LocalClock::StartAt(*cl.now);
    // Without a window the screen is a virtual one; --window gives it that window's size (and so its aspect).
    if (headless && cl.windowGiven) {
        Screen::width = cl.windowWidth;
        Screen::height = cl.windowHeight;
    }
    // A window reads real time in whole microseconds, so that its races replay exactly.
    MicrosecondClock* frameClock = nullptr;
    if (!eo.fixedClock || cl.unevenFrames) {
        auto c = cl.unevenFrames ? std::make_unique<MicrosecondClock>(eo.frameTime, *cl.unevenFrames)
                                 : std::make_unique<MicrosecondClock>();
        frameClock = c.get();
        Engine::UseClock(std::move(c));
    }
#ifdef __EMSCRIPTEN__
    // The browser's frame loop outlives this function (see below): what its frames use lives as long as the page.
    static ReplayRecorder recorder;
#else
    ReplayRecorder recorder;
#endif
    recorder.Attach({.folder = ReplayStore::Folder(dataDir),
                     .clock = frameClock,
                     .fixedStep = eo.frameTime,
                     .seed = eo.seed,
                     .keyboard = cl.keyboard,
                     .autoplay = cl.autoplay,
                     .quality = cl.quality});
    // The command line's quality holds for this run over the saved choice, until the player picks one.
    QualitySettingsLevel::commandLineLevel = cl.quality;

    if (!cl.trace.empty() && !RunReport::StartTrace(cl.trace)) {
        std::fprintf(stderr, "vrellix: cannot write trace file %s: %s\n", Printable(cl.trace.string()).c_str(),
                     RunReport::TraceError().c_str());
        EngineSetup::Stop();
        return 2;
    }
    if (!headless) {
        // The window as the player left it, unless the command line says otherwise.
        WindowMemory window{cl.windowWidth, cl.windowHeight, cl.fullscreen};
        if (!cl.windowChosen)
            if (auto kept = WindowMemory::Load(dataDir)) window = *kept;
        if (!Window::Open(window.width, window.height, window.fullscreen)) {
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
    FocusPlan::Install();
    ReplayWatch watch;
    const auto replayFolder = ReplayStore::Folder(dataDir);
    Application::bestRuns = [replayFolder] {
        std::vector<Application::BestRun> runs;
        for (const auto& e : ReplayStore::List(replayFolder))
            if (e.best && e.replay && e.problem.empty()) runs.push_back({e.replay->map, e.replay->score});
        return runs;
    };
    Application::watchBest = [&, replayFolder](const std::string& map) {
        if (auto file = ReplayStore::BestOf(replayFolder, map)) watch.Start(*file, headless, cl.mute);
    };
    Application::watchRace = [&] {
        recorder.Finish();
        watch.Start(ReplayRecorder::lastFile(), headless, cl.mute);
    };
    // The demo driver takes the wheel in every race scene that loads.
    if (cl.autoplay) SceneManager::onSceneLoaded.push_back([](const std::string&) { AutoPilot::Attach(); });
    SceneManager::LoadNow(scene);

#ifdef __EMSCRIPTEN__
    // In the browser the page's animation frame runs the loop, one frame a call with no waiting; main returns to
    // the page and the loop goes on until the game quits.
    if (!headless) {
        emscripten_set_main_loop(
            [] {
                Window::PumpEvents();
                Engine::Frame();
                Window::Swap();
                if (Application::quitRequested) {
                    emscripten_cancel_main_loop();
                    Renderer::Shutdown();
                    Window::Close();
                    EngineSetup::Stop();
                    vx_web_quit(Application::quitCode);
                }
            },
            0, true);
    }
#endif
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
        watch.Poll();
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
        if (cl.progress) RunReport::PrintProgress(stdout, f % 250 != 0);
        if (cl.progress && cl.profile && f % 250 == 0) profile.Print(stdout, "since the last progress line", true);
    }

    if (cl.profile) whole.Print(stdout, "whole run", false);
    recorder.Finish();
    Application::watchRace = nullptr;
    Application::bestRuns = nullptr;
    Application::watchBest = nullptr;
    const bool traceComplete = RunReport::StopTrace();
    const std::string summary = RunReport::Summary().dump();
    if (!headless) {
        WindowMemory window{cl.windowWidth, cl.windowHeight, Application::fullscreen};
        // A fullscreen window keeps the size it had before, when it had one in this run.
        if (!Window::Size(window.width, window.height))
            if (auto kept = WindowMemory::Load(dataDir))
                std::tie(window.width, window.height) = std::tie(kept->width, kept->height);
        if (!window.Save(dataDir)) Log::Warn("the window's size could not be kept for the next start");
        Renderer::Shutdown();
        Window::Close();
    }
    recorder.Detach();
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
