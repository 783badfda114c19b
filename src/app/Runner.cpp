#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>

#include "app/InputScript.h"
#include "app/RunReport.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "scenes/EngineSetup.h"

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
    const bool displayPresent = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
                                (std::getenv("SDL_VIDEODRIVER") != nullptr);
    const bool headless = cl.headless || !displayPresent;
    if (!headless) {
        std::fprintf(stderr, "vrellix: windowed play is not available in this build yet; use --headless\n");
        return 2;
    }

    InputScript script;
    if (!cl.script.empty())
        if (auto err = InputScript::Load(cl.script, script)) {
            std::fprintf(stderr, "vrellix: %s\n", err->c_str());
            return 2;
        }

    EngineOptions eo;
    eo.headless = true;
    eo.frameTime = cl.dt.value_or(0.02);
    eo.seed = cl.seed;
    eo.dataDir = cl.dataDir.value_or(CommandLine::DefaultDataDir());
    eo.mute = cl.mute;
    eo.wavFile = cl.wav.string();
    Application::useKeyboard = cl.keyboard;
    EngineSetup::Start(eo);

    const std::string scene = cl.scene.empty() ? DefaultScene() : cl.scene;
    if (!SceneManager::Exists(scene)) {
        std::string known;
        for (auto& n : SceneManager::Names()) known += (known.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "vrellix: unknown scene '%s' (known: %s)\n", scene.c_str(), known.c_str());
        EngineSetup::Stop();
        return 2;
    }
    if (!cl.trace.empty() && !RunReport::StartTrace(cl.trace)) {
        std::fprintf(stderr, "vrellix: cannot write trace file %s\n", cl.trace.c_str());
        EngineSetup::Stop();
        return 2;
    }
    SceneManager::LoadNow(scene);

    const uint64_t frames = cl.frames.value_or(3000);
    for (uint64_t f = 1; f <= frames && !Application::quitRequested; ++f) {
        Input::BeginFrame();
        if (!script.RunDue(f)) break;
        Engine::Frame();
        if (cl.progress && f % 250 == 0) RunReport::PrintProgress(stdout);
    }

    RunReport::StopTrace();
    const std::string summary = RunReport::Summary().dump();
    EngineSetup::Stop();
    std::printf("%s\n", summary.c_str());
    return Application::quitCode;
}

}  // namespace vx
