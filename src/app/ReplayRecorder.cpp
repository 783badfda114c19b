/*
 * Four hooks drive a recording: a level scene starting to build calls StartRace, which copies the
 * engine's state; BeginFrame adds each frame's time; the input observer adds events through
 * OnInput; and the scene's unloading, or Finish, calls EndRace, which saves the result. One Replay
 * object is refilled for each race, so the buffers reserved in Attach are reused. Once overflow is
 * set, later frames and events are ignored and EndRace drops the race.
 */
#include "app/ReplayRecorder.h"

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/MicrosecondClock.h"
#include "app/ReplayStore.h"
#include "app/RunReport.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "menus/MainMenuController.h"
#include "menus/SceneFader.h"
#include "services/Levels.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {
// Observe is static and has no object of its own, so it reaches the recorder through this.
ReplayRecorder* attached = nullptr;
std::filesystem::path written;
}  // namespace

// EndRace sets this from what Save returns, so a failed save empties it, while a race dropped for
// overflow or for having no frames leaves the earlier path.
const std::filesystem::path& ReplayRecorder::lastFile() { return written; }

void ReplayRecorder::Attach(const Options& o) {
    options = o;
    replay.runs.reserve(kMaxRuns);
    replay.events.reserve(kMaxEvents);
    attached = this;
    InputFeed::observer = Observe;
    Engine::AddSubsystem(this);
    SceneManager::onSceneUnloading.push_back([this](const std::string& name) {
        if (recording && name == replay.map) EndRace();
    });
    SceneManager::onSceneBuilding.push_back([this](const std::string& name) {
        if (LevelFromName(name)) StartRace(name);
    });
}

// Drops a race in progress without writing it, so Finish has to run first if that race is to be
// kept. A recorder that is no longer the attached one leaves the observer to its successor.
void ReplayRecorder::Detach() {
    if (attached == this) {
        attached = nullptr;
        InputFeed::observer = nullptr;
    }
    Engine::RemoveSubsystem(this);
    recording = false;
}

void ReplayRecorder::Finish() {
    if (recording) EndRace();
}

void ReplayRecorder::Observe(const InputEvent& e) {
    if (attached) attached->OnInput(e);
}

void ReplayRecorder::StartRace(const std::string& map) {
    recording = true;
    overflow = false;
    nameCount = 0;
    startFrame = Time::frameCount;
    Replay& r = replay;
    r.runs.clear();
    r.events.clear();
    r.names.clear();
    r.buildId = Replay::BuildId();
    r.map = map;
    r.car = PlayerPrefs::GetInt(keys::kCurrentCar);
    r.seed = options.seed;
    r.randomState = Random::SaveState();
    r.inputState = Input::SaveState();
    r.time = Time::time;
    r.unscaledTime = Time::unscaledTime;
    r.realtime = Time::realtimeSinceStartup;
    r.frameCount = Time::frameCount;
    r.timeScale = Time::timeScale;
    r.deltaTime = Time::deltaTime;
    r.unscaledDeltaTime = Time::unscaledDeltaTime;
    r.fixedDeltaTime = Time::fixedDeltaTime;
    r.maximumDeltaTime = Time::maximumDeltaTime;
    r.timing = Engine::SaveTiming();
    r.fixedClock = options.clock == nullptr;
    r.fixedStep = options.fixedStep;
    r.startMicros = options.clock ? options.clock->micros() : 0;
    // The first frame is measured from the reading a playback starts at, so adding the runs to
    // startMicros gives the later readings back.
    lastMicros = r.startMicros;
    // From here the local clock runs on with the frames' time (it read the system's clock until now, unless the
    // run was started at a date), so that a playback reads the same dates and countdowns.
    LocalClock::StartAt(LocalClock::NowTicks());
    r.localTicks = LocalClock::NowTicks();
    r.screenWidth = Screen::width;
    r.screenHeight = Screen::height;
    r.keyboard = Application::useKeyboard;
    r.autoplay = options.autoplay;
    r.quality = options.quality.value_or(-1);
    r.language = static_cast<int>(Application::systemLanguage());
    r.prefs = PlayerPrefs::List();
    r.lastPlayMap = MainMenuController::lastChosenMap;
    r.cover =
        SceneFader::instance && SceneFader::instance->isFading() ? SceneFader::instance->cover() : SceneFader::Cover{};
}

void ReplayRecorder::BeginFrame() {
    if (!recording || overflow) return;
    const int64_t now = options.clock ? options.clock->micros() : 0;
    // Readings of 1000000, 1016667 and 1033334 give 16667 twice, kept as one run with count 2. A
    // clock that stepped back counts as 0. With a fixed step both readings stay 0, so the frames
    // share a run of 0.
    const auto micros = static_cast<uint32_t>(std::clamp<int64_t>(now - lastMicros, 0, UINT32_MAX));
    lastMicros = now;
    auto& runs = replay.runs;
    if (!runs.empty() && runs.back().micros == micros && runs.back().count < UINT32_MAX) {
        ++runs.back().count;
    } else if (runs.size() < kMaxRuns) {
        runs.push_back({micros, 1});
    } else {
        overflow = true;
    }
}

// Finds or adds a name and returns its place counted from 1, since 0 means no name. The text is
// stored without a terminator, so only nameLength tells where it ends. A 65th name, or one over 48
// bytes, gives up the whole race.
uint8_t ReplayRecorder::NameIndex(std::string_view name) {
    for (std::size_t i = 0; i < nameCount; ++i)
        if (std::string_view(nameText[i].data(), nameLength[i]) == name) return static_cast<uint8_t>(i + 1);
    if (nameCount == kMaxNames || name.size() > nameText[0].size()) {
        overflow = true;
        return 0;
    }
    std::memcpy(nameText[nameCount].data(), name.data(), name.size());
    nameLength[nameCount] = static_cast<uint8_t>(name.size());
    return static_cast<uint8_t>(++nameCount);
}

void ReplayRecorder::OnInput(const InputEvent& e) {
    if (!recording || overflow) return;
    if (replay.events.size() == kMaxEvents) {
        overflow = true;
        return;
    }
    Replay::Event r = Replay::Event::From(e);
    // Input belongs to the frame about to run: in a race started at frame count 500, an event
    // arriving at 500 gets frame 1, and one at 502 gets frame 3.
    r.frame = static_cast<uint32_t>(Time::frameCount + 1 - startFrame);
    if (!e.name.empty()) r.name = NameIndex(e.name);
    // A press of the mouse or a finger keeps the name of the widget it landed on, as a tap by name does.
    using K = InputEvent::Kind;
    if ((e.kind == K::MouseButton && e.down) || e.kind == K::FingerDown)
        if (const GameObject* hit = EventSystem::Raycast({e.x, e.y}); hit && !hit->name.empty())
            r.name = NameIndex(hit->name);
    replay.events.push_back(r);
}

void ReplayRecorder::EndRace() {
    recording = false;
    Replay& r = replay;
    r.frames = Time::frameCount - startFrame;
    if (overflow) {
        Log::Warn("the race on {} was too long or busy to keep as a replay", r.map);
        return;
    }
    if (r.frames == 0) return;
    for (std::size_t i = 0; i < nameCount; ++i) r.names.emplace_back(nameText[i].data(), nameLength[i]);
    const nlohmann::json summary = RunReport::Summary();
    // A playback compares this text with its own dump, so a value that differs between two runs of
    // the same race would make it report a different ending.
    r.summary = summary.dump();
    r.score = summary.value("score", 0);
    r.coins = summary.value("coins", 0);
    r.seconds = Time::realtimeSinceStartup - r.realtime;
    r.date =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    written = ReplayStore::Save(options.folder, r);
}

}  // namespace vx
