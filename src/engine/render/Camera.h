#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace vx {

// A perspective camera looking along its object's +z. Screen points are in pixels with (0, 0) at the bottom left
// and z the distance in front of the camera, as the game's numbers assume.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    glm::vec4 backgroundColor{0.5f, 0.7f, 0.9f, 1};
    bool clearColor = true;  // false: draw over what earlier cameras drew (depth only)
    int depth = 0;           // cameras draw in increasing depth
    bool enabled = true;
    std::shared_ptr<RenderTexture> targetTexture;  // draws here instead of the screen

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    float aspect() const;
    // Pixel size of what this camera draws into: its target texture, else the screen.
    glm::vec2 pixelSize() const;

    // The enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~Camera() override;
};

// Size of the window's drawable area in pixels (headless: the configured virtual size).
class Screen {
public:
    static inline int width = 1080;
    static inline int height = 1920;
};

}  // namespace vx
