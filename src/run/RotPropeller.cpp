/*
 * Adds a small turn each frame, scaled by frame time.
 */
#include "run/RotPropeller.h"

#include "engine/Time.h"
#include "engine/Transform.h"

namespace vx {

void RotPropeller::Update() { transform().Rotate({0, Time::deltaTime * 0.5f, 0}, Space::Self); }

}  // namespace vx
