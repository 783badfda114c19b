#pragma once
#include "engine/Behaviour.h"

namespace vx {

// Turns a propeller slowly about its own y axis: half a degree per second of game time.
class RotPropeller : public Behaviour {
public:
    void Update() override;
};

}  // namespace vx
