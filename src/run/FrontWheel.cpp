/*
 * Clears one part of the object's world rotation every frame.
 */
#include "run/FrontWheel.h"

#include "engine/Transform.h"

namespace vx {

void FrontWheel::Update() {
    glm::quat q = transform().rotation();
    // This is a quaternion component, not an angle in degrees.
    q.z = 0;
    transform().SetRotation(q);
}

}  // namespace vx
