#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Texture.h"

namespace vx {

// How a surface looks: colour times texture, lit by the scene's light unless unlit, optionally transparent.
// The texture offset can change at run time (scrolling water, arrows).
class Material {
public:
    glm::vec4 color{1};
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 mainTextureOffset{0};
    glm::vec2 mainTextureScale{1};
    glm::vec3 emission{0};
    bool unlit = false;
    bool transparent = false;  // drawn after opaque surfaces, back to front, alpha blended
    bool doubleSided = false;
    int renderQueue = 0;  // extra sort key within its pass

    static std::shared_ptr<Material> Create(const glm::vec4& color, std::shared_ptr<Texture> texture = nullptr) {
        auto m = std::make_shared<Material>();
        m->color = color;
        m->mainTexture = std::move(texture);
        return m;
    }
    // A separate copy (per-object colour changes without touching the shared one).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace vx
