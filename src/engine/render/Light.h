#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"

namespace vx {

// The directional light: shines along its object's forward (+z).
class Light : public Component {
public:
    glm::vec3 color{1, 0.96f, 0.9f};
    float intensity = 1;
    bool enabled = true;

    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~Light() override;
};

// Scene-wide look: ambient light and fog (linear between fogStart and fogEnd).
class RenderSettings {
public:
    static inline glm::vec3 ambientLight{0.45f, 0.48f, 0.55f};
    static inline bool fog = false;
    static inline glm::vec3 fogColor{0.7f, 0.8f, 0.9f};
    static inline float fogStart = 80;
    static inline float fogEnd = 400;
};

}  // namespace vx
