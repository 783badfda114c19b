/*
 * Returns the shared frame timing to its starting values, leaving maximumDeltaTime as it is.
 */
#include "engine/Time.h"

namespace vx {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    time = unscaledTime = realtimeSinceStartup = 0;
    frameCount = 0;
    timeScale = 1;
    inFixedStep = false;
}

}  // namespace vx
