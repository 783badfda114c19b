/*
 * Hands its renderer and water flag to the shared scroller once, at start.
 */
#include "run/WaterUV.h"

#include "engine/Log.h"
#include "run/WaterUVManager.h"

namespace vx {

void WaterUV::Start() {
    if (!WaterUVManager::instance) {
        Log::Warn("WaterUV: no WaterUVManager in the scene; the surface stays still");
        return;
    }
    WaterUVManager::instance->Add(rend, isWater);
}

}  // namespace vx
