#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/InputFeed.h"
#include "menus/SceneFader.h"

namespace vx {

// One recorded race: what the program must know to play it again exactly (the build, where the engine stood when
// the race scene was built, the saved values the race read, every frame's time and every input event), and what
// the race ended with (its summary). Stored as one binary file with a checksum; see Encode.
struct Replay {
    // Raised whenever the layout of the file changes.
    static constexpr uint32_t kVersion = 1;

    // What `replays list` shows.
    std::string buildId;
    std::string map;
    int car = 0;
    uint32_t seed = 0;
    int64_t date = 0;  // seconds since 1970 when the race ended
    int score = 0;
    int coins = 0;
    uint64_t frames = 0;  // frames of the race
    double seconds = 0;   // real time the race lasted

    // The engine at the moment the race scene started to build.
    std::string randomState, inputState;
    double time = 0, unscaledTime = 0, realtime = 0;
    uint64_t frameCount = 0;
    float timeScale = 1, deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3;
    Engine::Timing timing;
    bool fixedClock = true;
    double fixedStep = 0.02;  // a fixed clock's step
    int64_t startMicros = 0;  // a microsecond clock's last reading
    uint64_t localTicks = 0;  // the local wall clock
    int screenWidth = 0, screenHeight = 0;
    bool keyboard = false, autoplay = false;
    int quality = -1;   // the command line's quality level, -1 for none
    int language = -1;  // the device language the run saw (SystemLanguage), -1 for unknown
    std::vector<PlayerPrefs::Entry> prefs;
    std::string lastPlayMap;  // the map the main menu's Play chose last in the session
    // The fade the race scene loaded under (no overlay when none).
    SceneFader::Cover cover;

    // The race's frames: runs of frames that lasted the same number of microseconds (0 with a fixed clock).
    struct FrameRun {
        uint32_t micros = 0;
        uint32_t count = 0;
    };
    std::vector<FrameRun> runs;
    // Input events, each applied just before its frame (1 is the race's first frame). A scripted event names its
    // object by `name`, 1 + an index into `names` (0: none).
    struct Event {
        uint32_t frame = 0;
        InputEvent::Kind kind = InputEvent::Kind::Key;
        bool down = false;
        uint8_t code = 0;
        int16_t pointer = 0;
        uint8_t name = 0;
        float x = 0, y = 0, pressure = 1;
        double value = 0;
        // The event as recorded (its frame and name index set by the recorder), and back as it is applied.
        static Event From(const InputEvent& e);
    };
    InputEvent ToInput(const Event& e) const;
    std::vector<Event> events;
    std::vector<std::string> names;

    std::string summary;  // the JSON summary at the race's end

    std::string Encode() const;
    // Reads a recording; on damage or a version this program cannot read, the one-line reason.
    static std::optional<std::string> Decode(const std::string& bytes, Replay& out);
    static std::optional<std::string> Read(const std::filesystem::path& file, Replay& out);
    // Writes the file whole or not at all (a temporary file renamed over it). False with a log line on failure.
    bool Write(const std::filesystem::path& file) const;

    // This program's build: the linker's build id of the running binary.
    static const std::string& BuildId();
};

}  // namespace vx
