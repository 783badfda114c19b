#include "app/ReplayPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/AutoPilot.h"
#include "app/FocusPlan.h"
#include "app/MicrosecondClock.h"
#include "app/Replay.h"
#include "app/RunReport.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "menus/MainMenuController.h"
#include "menus/QualitySettingsLevel.h"
#include "menus/SceneFader.h"
#include "scenes/EngineSetup.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/ReplayLabelBuilder.h"
#include "scenes/SceneRegistry.h"
#include "services/GameData.h"

namespace vx {

namespace {

// Hands the recorded frame times back: a fixed step, or each frame's microseconds. Until the race starts it
// reads the recorded start, so that the engine's own first readings use up nothing.
class ReplayClock final : public Clock {
public:
    explicit ReplayClock(const Replay& r) : replay(r), fixedNow(r.timing.lastNow), micros(r.startMicros) {}
    double Now() override {
        if (!started) return replay.fixedClock ? fixedNow : MicrosecondClock::Seconds(micros);
        if (replay.fixedClock) {
            fixedNow += replay.fixedStep;
            return fixedNow;
        }
        while (run < replay.runs.size() && used == replay.runs[run].count) {
            ++run;
            used = 0;
        }
        if (run < replay.runs.size()) {
            micros += replay.runs[run].micros;
            ++used;
        }
        return MicrosecondClock::Seconds(micros);
    }
    // The recorded time of the frame about to be read, in seconds (pacing a window at 1x).
    double NextFrameSeconds() const {
        if (replay.fixedClock) return replay.fixedStep;
        std::size_t r = run, u = used;
        while (r < replay.runs.size() && u == replay.runs[r].count) ++r, u = 0;
        return r < replay.runs.size() ? replay.runs[r].micros / 1e6 : 0;
    }
    bool started = false;

private:
    const Replay& replay;
    double fixedNow;
    int64_t micros;
    std::size_t run = 0, used = 0;
};

struct Playback {
    bool stop = false;
    bool paused = false;
};
Playback playback;

// The window's own input during a playback: only stop and pause.
bool OnlyStopAndPause(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind == K::Quit) {
        playback.stop = true;
    } else if (e.kind == K::Key && e.down) {
        const auto k = static_cast<KeyCode>(e.code);
        if (k == KeyCode::Escape) playback.stop = true;
        if (k == KeyCode::Space || k == KeyCode::Return) playback.paused = !playback.paused;
    }
    return false;
}

// A recorded press names the widget it landed on; one that lands elsewhere now says so (once), since the race will
// not end as it did.
void WarnOfAMissedWidget(const InputEvent& e) {
    using K = InputEvent::Kind;
    static bool warned = false;
    if (warned || e.name.empty() || !((e.kind == K::MouseButton && e.down) || e.kind == K::FingerDown)) return;
    const GameObject* hit = EventSystem::Raycast({e.x, e.y});
    if (hit && hit->name == e.name) return;
    warned = true;
    Log::Warn("replay: a press recorded on '{}' lands on '{}'", Printable(e.name),
              hit ? Printable(hit->name) : std::string("nothing"));
}

// The engine as it stood when the recorded race scene started to build.
void PutBackStart(const Replay& r, ReplayClock& clock) {
    if (!Random::LoadState(r.randomState)) Log::Warn("replay: the random state could not be put back");
    if (!Input::LoadState(r.inputState)) Log::Warn("replay: the input state could not be put back");
    Time::time = r.time;
    Time::unscaledTime = r.unscaledTime;
    Time::realtimeSinceStartup = r.realtime;
    Time::frameCount = r.frameCount;
    Time::timeScale = r.timeScale;
    Time::deltaTime = r.deltaTime;
    Time::unscaledDeltaTime = r.unscaledDeltaTime;
    Time::fixedDeltaTime = r.fixedDeltaTime;
    Time::maximumDeltaTime = r.maximumDeltaTime;
    Engine::RestoreTiming(r.timing);
    clock.started = true;
    Screen::width = r.screenWidth;
    Screen::height = r.screenHeight;
    LocalClock::StartAt(r.localTicks);
    MainMenuController::lastChosenMap = r.lastPlayMap;
    if (!r.cover.overlay.empty()) LoadingCoverBuilder::Fader().Resume(r.cover);
}

int Refuse(const CommandLine& cl, const std::string& why) {
    std::fprintf(stderr, "vrellix: cannot play %s: %s\n", Printable(cl.replay.string()).c_str(), why.c_str());
    return 2;
}

}  // namespace

int PlayReplay(const CommandLine& cl) {
    Replay r;
    if (auto err = Replay::Read(cl.replay, r)) return Refuse(cl, *err);
    if (r.buildId != Replay::BuildId())
        return Refuse(cl, "it was recorded by another build of the game (" + r.buildId.substr(0, 12) + ", this is " +
                              Replay::BuildId().substr(0, 12) + ")");
    SceneManager::ClearRegistry();
    RegisterAllScenes();
    if (!SceneManager::Exists(r.map)) return Refuse(cl, "it names no map of this game ('" + Printable(r.map) + "')");
    if (auto err = GameData::Load()) return Refuse(cl, *err);

    const bool displayPresent =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || (std::getenv("SDL_VIDEODRIVER") != nullptr);
    const bool headless = cl.headless || !displayPresent;
    EngineOptions eo;
    eo.headless = headless;
    eo.seed = r.seed;
    RunReport::seed = r.seed;
    eo.mute = cl.mute;
    eo.wavFile = cl.wav.string();
    // No data directory: the race runs on an in-memory store holding the values it read when it was recorded, and
    // nothing (no analytics, leaderboard or reminder file) is written.
    Application::useKeyboard = r.keyboard;
    if (r.language >= 0) Application::languageOverride = static_cast<SystemLanguage>(r.language);
    EngineSetup::Start(eo);
    for (const auto& p : r.prefs) {
        if (p.isString)
            PlayerPrefs::SetString(p.key, p.stringValue);
        else
            PlayerPrefs::SetInt(p.key, p.intValue);
    }
    if (r.quality >= 0) QualitySettingsLevel::commandLineLevel = r.quality;
    auto owned = std::make_unique<ReplayClock>(r);
    ReplayClock& clock = *owned;
    Engine::UseClock(std::move(owned));

    if (!cl.trace.empty() && !RunReport::StartTrace(cl.trace)) {
        EngineSetup::Stop();
        return Refuse(cl, "the trace file " + Printable(cl.trace.string()) + " cannot be written");
    }
    if (!headless) {
        if (!Window::Open(r.screenWidth, r.screenHeight, false, "Vrellix - replay")) {
            EngineSetup::Stop();
            return Refuse(cl, "no window can be opened here; use --headless");
        }
        if (!Renderer::Init()) {
            Window::Close();
            EngineSetup::Stop();
            return Refuse(cl, "OpenGL ES 3 rendering cannot start here; use --headless");
        }
        QualitySettingsLevel::Apply(QualitySettingsLevel::StartLevel(), true);
    }
    // Keys recorded in the race reach its buttons as they did.
    FocusPlan::Install();
    // The demo driver drives again: it reads the same road, so it steers the same way.
    if (r.autoplay) SceneManager::onSceneLoaded.push_back([](const std::string&) { AutoPilot::Attach(); });
    bool started = false, ended = false;
    std::string summary;
    SceneManager::onSceneBuilding.push_back([&](const std::string& name) {
        if (started || name != r.map) return;
        started = true;
        PutBackStart(r, clock);
    });
    // The recorded race may end with a scene load in its last frame; its summary is taken before that load.
    SceneManager::onSceneUnloading.push_back([&](const std::string& name) {
        if (!started || ended || name != r.map) return;
        ended = true;
        summary = RunReport::Summary().dump();
    });
    playback = {};
    InputFeed::filter = OnlyStopAndPause;
    SceneManager::LoadNow(r.map);
    if (!headless) ReplayLabelBuilder::Build();

    std::size_t next = 0;
    auto deadline = std::chrono::steady_clock::now();
    for (uint64_t f = 1; f <= r.frames && !ended && !playback.stop;) {
        if (headless)
            Input::BeginFrame();
        else
            Window::PumpEvents();
        if (playback.paused) {
            Window::Swap();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            deadline = std::chrono::steady_clock::now();
            continue;
        }
        while (next < r.events.size() && r.events[next].frame <= f) {
            const InputEvent e = r.ToInput(r.events[next++]);
            WarnOfAMissedWidget(e);
            InputFeed::Apply(e);
        }
        const double frameSeconds = clock.NextFrameSeconds();
        Engine::Frame();
        for (const auto& shot : cl.screenshots)
            if (shot.frame == f && !headless) Renderer::SaveScreenshot(shot.file);
        ++f;
        if (!headless) {
            Window::Swap();
            // At the pace the race was played.
            deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(frameSeconds));
            const auto now = std::chrono::steady_clock::now();
            if (deadline > now)
                std::this_thread::sleep_until(deadline);
            else
                deadline = now;
        }
    }
    InputFeed::filter = nullptr;
    if (!ended) summary = RunReport::Summary().dump();
    const bool traceComplete = RunReport::StopTrace();
    if (!headless) {
        Renderer::Shutdown();
        Window::Close();
    }
    EngineSetup::Stop();
    if (!traceComplete) {
        std::fprintf(stderr, "vrellix: cannot write trace file %s: %s\n", Printable(cl.trace.string()).c_str(),
                     RunReport::TraceError().c_str());
        return 1;
    }
    std::printf("%s\n", summary.c_str());
    if (playback.stop) return 0;
    if (summary != r.summary) {
        std::fprintf(stderr, "vrellix: the playback of %s ended differently from the recorded race\n",
                     Printable(cl.replay.string()).c_str());
        return 1;
    }
    return 0;
}

}  // namespace vx
