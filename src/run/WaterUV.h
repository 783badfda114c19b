#pragma once
#include "engine/Behaviour.h"

namespace vx {

class MeshRenderer;

// Registers a surface with the WaterUVManager when the scene starts.
class WaterUV : public Behaviour {
public:
    MeshRenderer* rend = nullptr;
    bool isWater = false;
    int index = -1;  // not used

    void Start() override;
};

}  // namespace vx
