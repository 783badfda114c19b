#pragma once
#include "engine/GameObject.h"

namespace vx {

// The race scene's effect templates, handed to the run controller: the crash burst, the shield burst, the thrown
// driver (with its "DrovaskDies02" state) and the zombie death puff.
class RunEffects {
public:
    static Template CarCrashFx();
    static Template ShieldExplode();
    static Template PlayerDeath();
    static Template ZombieDeathFx();
};

}  // namespace vx
