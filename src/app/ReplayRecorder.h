#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Replay.h"
#include "engine/Engine.h"

namespace vx {

class MicrosecondClock;

// Records every race of the run: from the moment its scene starts to build to the moment it is unloaded (or the
// program ends), the engine's state at the start, each frame's time and every input event, into buffers sized
// once, so that a race frame never allocates. The recording is written to the replay folder when the race ends.
class ReplayRecorder final : public EngineSubsystem {
public:
    struct Options {
        std::filesystem::path folder;     // where recordings are kept (ReplayStore)
        const MicrosecondClock* clock{};  // the frame clock, when it is one; else a fixed step
        double fixedStep = 0.02;
        uint32_t seed = 1;
        bool keyboard = false, autoplay = false;
        std::optional<int> quality;
    };
    // Room for this many runs of equal frame times and input events; a longer race is not kept.
    static constexpr std::size_t kMaxRuns = 1u << 18;
    static constexpr std::size_t kMaxEvents = 1u << 16;
    static constexpr std::size_t kMaxNames = 64;

    ReplayRecorder() = default;
    ~ReplayRecorder() { Detach(); }
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    // Starts watching scene loads and input (once, after the engine is up).
    void Attach(const Options& options);
    // Ends the race being recorded, if any, and writes it (the program is ending).
    void Finish();
    void Detach();

    // The file of the last race written, empty when none.
    static const std::filesystem::path& lastFile();

    void BeginFrame() override;

private:
    void StartRace(const std::string& map);
    void EndRace();
    void OnInput(const InputEvent& e);
    uint8_t NameIndex(std::string_view name);

    static void Observe(const InputEvent& e);

    Options options;
    bool recording = false;
    bool overflow = false;
    uint64_t startFrame = 0;
    int64_t lastMicros = 0;
    Replay replay;
    std::array<std::array<char, 48>, kMaxNames> nameText{};
    std::array<uint8_t, kMaxNames> nameLength{};
    std::size_t nameCount = 0;
};

}  // namespace vx
