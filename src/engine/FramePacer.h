#pragma once
#include <chrono>

namespace vx {

// Keeps a steady frame rate: after each frame, says how long to sleep until the next one is due. A frame that ran
// late is followed by no sleep at all; one that ran so late that catching up would mean a burst of frames (more than
// two periods behind) starts the schedule again from now, still without sleeping, so a slow device never loses a
// further period on every frame.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // How long to wait from `now` until the next frame, for `fps` frames a second (0 or less: no limit).
    Clock::duration Next(Clock::time_point now, int fps) {
        if (fps <= 0) {
            due = {};
            return {};
        }
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        if (due == Clock::time_point{} || now - due > 2 * period) {
            due = now + period;
            return {};
        }
        if (now >= due) {
            due += period;
            return {};
        }
        const auto wait = due - now;
        due += period;
        return wait;
    }
    void Reset() { due = {}; }

private:
    // When the frame after the one just finished should start.
    Clock::time_point due{};
};

}  // namespace vx
