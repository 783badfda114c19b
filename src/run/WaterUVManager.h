#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

class MeshRenderer;

// Scrolls the main texture of every registered surface from one place: water flows steadily, other surfaces
// shimmer with a small back-and-forth jump every updateDelay seconds of game time.
class WaterUVManager : public Behaviour {
public:
    static inline WaterUVManager* instance = nullptr;
    static constexpr float updateDelay = 0.1f;

    // Parallel lists, one entry per registered surface.
    std::vector<MeshRenderer*> renderers;
    std::vector<bool> isWaters;
    std::vector<float> nextUpdateTime;
    std::vector<glm::vec2> uvOffset;
    std::vector<bool> set;
    glm::vec2 offset{0, 1};

    void Add(MeshRenderer* renderer, bool isWater);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace vx
