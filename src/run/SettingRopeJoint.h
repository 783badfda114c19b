#pragma once
#include "engine/Behaviour.h"

namespace vx {

// Hooks the object's hinge joint to its parent's physics body when the scene starts (ropes, hanging signs).
class SettingRopeJoint : public Behaviour {
public:
    void Start() override;
};

}  // namespace vx
