#pragma once
#include <cstdint>
#include <cstdio>

#include "engine/Engine.h"

namespace vx {

// Sums the engine's per-phase frame times over a run for --profile: the mean and the worst of each phase, printed as
// one table (at exit, and with --progress at every progress line since the last one).
class FrameProfile {
public:
    void Add(const FrameStats& f);
    // Prints the frames added since the last Print (or the start) and starts a new window when `reset` is set.
    void Print(std::FILE* out, const char* title, bool reset);
    uint64_t frames() const { return count; }

private:
    static constexpr int kPhases = 12;
    double sum[kPhases] = {};
    double worst[kPhases] = {};
    uint64_t count = 0;
    uint64_t steps = 0;
};

}  // namespace vx
