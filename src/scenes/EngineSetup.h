#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace vx {

struct EngineOptions {
    bool headless = true;
    bool fixedClock = true;   // false: the real clock (interactive play)
    double frameTime = 0.02;  // headless and tests: every frame lasts exactly this long
    uint32_t seed = 1;
    std::optional<std::filesystem::path> dataDir;  // none: an in-memory store
    std::string wavFile;                           // record what the run sounds like (headless)
    bool mute = false;
    bool showFps = false;  // the frame meter for this run, whatever the settings say
};

// Brings the engine and its subsystems up and down in one place, for the program and for tests.
class EngineSetup {
public:
    static void Start(const EngineOptions& options);
    static void Stop();
};

}  // namespace vx
