#pragma once
#include "engine/Component.h"

namespace vx {

// Clips the element's children to its rectangle, for drawing and for pointer input (the garage strip's viewport).
class RectMask : public Component {
public:
    bool enabled = true;
};

}  // namespace vx
