#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Time.h"

namespace vx {

// A subsystem that takes part in the frame (input, physics, audio, rendering). Each hook is optional.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void BeginFrame() {}  // input: before any component runs
    virtual void FixedStep() {}   // after every FixedUpdate pass: physics step and contact calls
    virtual void Render() {}      // after LateUpdate
    virtual void EndFrame() {}    // after destroyed objects are gone and a due scene load happened
};

// Time spent in each phase of the last frame, in microseconds; shown by the frame meter and --profile. `fixed` is
// the whole of the fixed steps, `physics` the part of it inside the physics step and contact calls; `swap` (the
// buffer swap and the frame limiter's wait) is filled in by the program's loop, which owns the window.
struct FrameStats {
    double input = 0, fixed = 0, physics = 0, update = 0, routines = 0, late = 0, render = 0, end = 0, total = 0;
    // Set by the program after the frame (0 in a headless run): waiting for the GL to finish drawing it (measured
    // with --profile only), presenting it, and the frame limiter's sleep.
    double gpuWait = 0, present = 0, sleep = 0;
    int fixedSteps = 0;
};

// The frame loop. Order within a frame: input; zero or more fixed steps (each: FixedUpdate, physics step, contact
// calls); Update; routines resume; LateUpdate; render; end of frame (destroys, then scene loads).
class Engine {
public:
    static void Init(std::unique_ptr<Clock> clock);
    // Replaces the clock before the first frame (the program's own clock for windowed play).
    static void UseClock(std::unique_ptr<Clock> clock);
    // The frame loop's own time keeping, so that a replay can start a scene exactly where a recorded run did.
    struct Timing {
        double lastNow = 0, startNow = 0, fixedAccumulator = 0;
        uint64_t fixedStepCount = 0;
    };
    static Timing SaveTiming();
    static void RestoreTiming(const Timing& t);
    static void Shutdown();
    static void Frame();
    static void AddSubsystem(EngineSubsystem* s);
    static void RemoveSubsystem(EngineSubsystem* s);
    static void SendApplicationPause(bool paused);

    static inline int maxFixedStepsPerFrame = 8;
    static inline FrameStats stats;
    // Called after each physics step (tracing).
    static inline std::function<void()> onFixedStep;
    static inline uint64_t fixedStepCount = 0;
};

}  // namespace vx
