#pragma once
#include <glm/glm.hpp>

#include "engine/Behaviour.h"

namespace vx {

class MeshRenderer;

// Scrolls one renderer's main texture by itself: a steady flow for water, a shimmer for other surfaces.
class MoveUVS : public Behaviour {
public:
    float _updateDelay = 0.1f;
    float _nextUpdateTime = 0;
    MeshRenderer* Rend = nullptr;
    glm::vec2 _offset{0, 1};
    glm::vec2 _uvOffset{0, 0};
    bool _isWater = false;
    bool _set = false;

    void Update() override;
};

}  // namespace vx
