// What a recorded race costs: its size on disk per minute of play, and its frames, which must not allocate.
//
//   BM_RecordedCityRace  City races recorded as a window plays them (frame times of 1/60 s made uneven, the touch
//                        events of a player steering every 35 frames) for three minutes of play before the timed
//                        frames (the demo driver keeps the car going and starts again after a crash); reports
//                        bytes_per_minute of the written recordings, what each race costs before its first frame
//                        (bytes_per_race_start: the engine's state and the saved values) and the rest per minute
//                        (frame_bytes_per_minute), events and frame-time runs per minute, and the heap allocations
//                        per recorded frame (must be 0)
#include <unistd.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "app/AutoPilot.h"
#include "app/MicrosecondClock.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayStore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "run/GameManager.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

// A player's thumb: down, a change of pressure, up. It lands on the score at the top, which takes no taps, so that
// the demo driver keeps the car alive while the recording holds the events a steering player makes.
void Thumb(InputEvent::Kind kind, bool left, float pressure) {
    InputEvent e;
    e.kind = kind;
    e.pointer = 1;
    e.x = static_cast<float>(Screen::width) * (left ? 0.4f : 0.6f);
    e.y = static_cast<float>(Screen::height) * 0.995f;
    e.pressure = pressure;
    InputFeed::Send(e);
}

// One frame as a player gives it: every 70 frames a short press on the left area and, half-way, the same on the
// right, the pressure changing once during each.
void PlayerFrame(uint64_t n) {
    const uint64_t k = n % 70;
    const bool left = k < 35;
    if (k % 35 == 0) Thumb(InputEvent::Kind::FingerDown, left, 1.0f);
    if (k % 35 == 4) Thumb(InputEvent::Kind::FingerMove, left, 1.0f);
    if (k % 35 == 8) Thumb(InputEvent::Kind::FingerUp, left, 0.9f);
    Input::BeginFrame();
    Engine::Frame();
}

// The run controller of a race under way, before its crash; none otherwise.
const GameManager* Racing() {
    const GameManager* gm = GameManager::instance;
    return gm && gm->isGameStarted && gm->crashState == 0 ? gm : nullptr;
}

void BM_RecordedCityRace(benchmark::State& state) {
    Log::SetQuiet(true);
    Screen::width = 540;
    Screen::height = 960;
    const auto folder = std::filesystem::temp_directory_path() / ("vx-replay-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    SceneHarness h = SceneHarness::Empty({.frameTime = 1.0f / 60, .seed = 1});
    auto owned = std::make_unique<MicrosecondClock>(1.0 / 60, 7);
    const MicrosecondClock* clock = owned.get();
    Engine::UseClock(std::move(owned));
    ReplayRecorder recorder;
    recorder.Attach({.folder = folder, .clock = clock, .fixedStep = 1.0 / 60});
    h.Load("City");
    // The demo driver keeps the race going (its presses reach the touch areas directly and are not recorded).
    AutoPilot::Attach();
    h.Step(5);
    const double start = Time::realtimeSinceStartup;
    uint64_t n = 0;
    // Three minutes of play (the demo driver starts again after a crash: each race is a recording of its own).
    while (Time::realtimeSinceStartup - start < 180) PlayerFrame(n++);
    uint64_t allocs = 0, frames = 0;
    // The measured frames start in a race under way (the three minutes may end on a crash or a finish panel).
    for (int i = 0; i < 60 * 60 && !Racing(); ++i) PlayerFrame(n++);
    for (auto _ : state) {
        // Only steady race frames count: the crash, the finish panel and the next race's load come once a race.
        const GameManager* racing = Racing();
        const uint64_t before = bench::Allocations();
        bench::Watch(racing != nullptr);
        PlayerFrame(n++);
        const bool counted = racing && Racing() == racing;
        const uint64_t made = bench::Allocations() - before;
        bench::EndWatch(counted && made > 0);
        if (!counted) continue;
        allocs += made;
        ++frames;
    }
    if (frames == 0) bench::Fail(state, "no steady race frame was measured");
    recorder.Finish();
    // Every race of the three minutes and more, summed.
    double seconds = 0, bytes = 0, events = 0, runs = 0, starts = 0, races = 0;
    for (const auto& e : ReplayStore::List(folder)) {
        if (e.best || !e.replay) continue;
        std::error_code ec;
        bytes += static_cast<double>(std::filesystem::file_size(e.file, ec));
        seconds += e.replay->seconds;
        events += static_cast<double>(e.replay->events.size());
        runs += static_cast<double>(e.replay->runs.size());
        // What a race costs before its first frame: the same recording without frames and events.
        Replay start = *e.replay;
        start.runs.clear();
        start.events.clear();
        starts += static_cast<double>(start.Encode().size());
        ++races;
    }
    if (seconds < 170) bench::Fail(state, "the races recorded are shorter than the play");
    const double minutes = std::max(seconds, 1.0) / 60;
    state.counters["bytes_per_minute"] = bytes / minutes;
    state.counters["events_per_minute"] = events / minutes;
    state.counters["time_runs_per_minute"] = runs / minutes;
    state.counters["races"] = races;
    state.counters["bytes_per_race_start"] = races > 0 ? starts / races : 0;
    state.counters["frame_bytes_per_minute"] = (bytes - starts) / minutes;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    if (allocs > 0) bench::Fail(state, "a recorded race frame allocated on the heap");
    recorder.Detach();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordedCityRace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx

VX_BENCHMARK_MAIN();
