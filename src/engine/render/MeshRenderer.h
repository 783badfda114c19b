#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vx {

// Draws a mesh with a material at its object's world placement while the object is active.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool enabled = true;
    bool castShadows = true;

    void OnAttach() override;
    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~MeshRenderer() override;
    // Renderer bookkeeping: its slot in the renderer's list while the object is active, and whether it is counted
    // in the room that list keeps (every attached renderer, active or not).
    bool registered = false;
    bool counted = false;
    int registryIndex = -1;
};

}  // namespace vx
