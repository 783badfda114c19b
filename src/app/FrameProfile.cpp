/*
 * Adds up each frame's phase times into running sums and maxima, then prints them as a table. The
 * names, sums and maxima share one index order, and the last entry, the whole frame, is the base
 * of the share column.
 */
#include "app/FrameProfile.h"

#include <algorithm>

namespace vx {

namespace {
constexpr const char* kNames[] = {"input",  "fixed steps", "  physics", "update",  "routines", "late update",
                                  "render", "end",         "gpu wait",  "present", "sleep",    "frame"};

// The order must match kNames, and the array size must match kPhases.
void Values(const FrameStats& f, double (&v)[12]) {
    v[0] = f.input;
    v[1] = f.fixed;
    v[2] = f.physics;
    v[3] = f.update;
    v[4] = f.routines;
    v[5] = f.late;
    v[6] = f.render;
    v[7] = f.end;
    v[8] = f.gpuWait;
    v[9] = f.present;
    v[10] = f.sleep;
    // The total is widened by the waits and the sleep, so that their shares are taken of a frame
    // containing them.
    v[11] = f.total + f.gpuWait + f.present + f.sleep;
}
}  // namespace

void FrameProfile::Add(const FrameStats& f) {
    double v[kPhases];
    Values(f, v);
    for (int i = 0; i < kPhases; ++i) {
        sum[i] += v[i];
        worst[i] = std::max(worst[i], v[i]);
    }
    steps += static_cast<uint64_t>(f.fixedSteps);
    ++count;
}

void FrameProfile::Print(std::FILE* out, const char* title, bool reset) {
    if (count == 0) return;
    std::fprintf(out, "profile %s: %llu frames, %.2f fixed steps a frame\n", title,
                 static_cast<unsigned long long>(count), static_cast<double>(steps) / static_cast<double>(count));
    std::fprintf(out, "  %-12s %10s %10s %7s\n", "phase", "mean us", "worst us", "share");
    // A window whose times are all zero divides by 1 and prints shares of 0%.
    const double total = sum[kPhases - 1] > 0 ? sum[kPhases - 1] : 1;
    for (int i = 0; i < kPhases; ++i)
        std::fprintf(out, "  %-12s %10.1f %10.1f %6.1f%%\n", kNames[i], sum[i] / static_cast<double>(count), worst[i],
                     100.0 * sum[i] / total);
    std::fflush(out);
    if (reset) *this = FrameProfile{};
}

}  // namespace vx
