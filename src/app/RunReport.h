#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace vx {

// What a run tells the outside: the JSON summary at the end, one trace line per physics step, progress lines.
class RunReport {
public:
    // The final state: scene, frames, game time, time scale, the local clock; the menu's state on a menu screen and
    // the race's fields when a race scene is loaded.
    static nlohmann::json Summary();
    // Opens the trace file; every physics step then appends one JSON line. False when the file cannot be written.
    static bool StartTrace(const std::filesystem::path& file);
    // Closes the trace file. False when some line could not be written (a full disk): TraceError says why, and
    // the trace stops at the first failed write.
    static bool StopTrace();
    // Why the trace cannot be written; empty while it can.
    static const std::string& TraceError();
    // One line of what the game shows and the race's counters; with onlyOnChange only when the scene or what it
    // shows (consent, menu, start panel, tutorial, racing, crash, finish panel, paused) changed since the last line.
    static void PrintProgress(std::FILE* out, bool onlyOnChange = false);
    // The seed the run's random numbers started from (given in the summary).
    static inline uint32_t seed = 1;
};

}  // namespace vx
