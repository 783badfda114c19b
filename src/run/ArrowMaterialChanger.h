#pragma once
#include <array>
#include <memory>

#include "engine/Behaviour.h"

namespace vx {

class Material;
class MeshRenderer;

// Blinks the road arrows: every 0.3 second of game time the two materials swap and the renderer shows the first.
class ArrowMaterialChanger : public Behaviour {
public:
    std::array<std::shared_ptr<Material>, 2> arrowMats;
    std::shared_ptr<Material> temp;

    void Start() override;

private:
    Routine Blink();
    MeshRenderer* rend = nullptr;
};

}  // namespace vx
