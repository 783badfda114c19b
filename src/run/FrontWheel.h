#pragma once
#include "engine/Behaviour.h"

namespace vx {

// Keeps a front wheel upright: each frame the z component of its world rotation is set to 0.
class FrontWheel : public Behaviour {
public:
    void Update() override;
};

}  // namespace vx
