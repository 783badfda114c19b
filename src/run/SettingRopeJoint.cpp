/*
 * Connects a hinge joint to the direct parent's body once, at start. If either is absent, it logs
 * a warning and leaves the joint alone.
 */
#include "run/SettingRopeJoint.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"

namespace vx {

void SettingRopeJoint::Start() {
    auto* joint = GetComponent<HingeJoint>();
    Transform* parent = transform().parent();
    Rigidbody* body = parent ? parent->gameObject().GetComponent<Rigidbody>() : nullptr;
    if (!joint || !body) {
        Log::Warn("SettingRopeJoint: '{}' needs a hinge joint and a parent with a physics body", gameObject().name);
        return;
    }
    joint->connectedBody = body;
}

}  // namespace vx
