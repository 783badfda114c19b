#pragma once
#include <cstdint>

#include "engine/Clock.h"

namespace vx {

// Frame timing, read by every component. The frame loop advances it; tests and headless runs inject a clock that
// moves by an exact frame time.
class Time {
public:
    static inline float deltaTime = 0;           // scaled frame time (fixedDeltaTime inside FixedUpdate)
    static inline float unscaledDeltaTime = 0;   // real frame time
    static inline float fixedDeltaTime = 0.02f;  // the physics step
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0;  // game time, frozen while timeScale is 0
    static inline double unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline uint64_t frameCount = 0;
    static inline float timeScale = 1;
    static inline bool inFixedStep = false;

    static void Reset();
};

}  // namespace vx
