/*
 * Turns the camera's transform and lens settings into view and projection matrices, and converts
 * points between world, viewport and screen space. World to screen runs through both matrices and
 * then scales by pixelSize, while the way back rebuilds the point from the field of view without
 * inverting the projection. Cameras list themselves in RenderRegistry while active, and main()
 * picks from that list.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/render/RenderRegistry.h"

namespace vx {

namespace {
// The camera's placement without scale: camera space is the game's left-handed frame (+z forward).
glm::mat4 CameraToWorld(const Transform& t) {
    return glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
}
}  // namespace

glm::vec2 Camera::pixelSize() const {
    // At least one pixel each way, so aspect() and ScreenToWorldPoint never divide by zero.
    if (targetTexture) return {std::max(1, targetTexture->width), std::max(1, targetTexture->height)};
    return {std::max(1, Screen::width), std::max(1, Screen::height)};
}

float Camera::aspect() const {
    const glm::vec2 s = pixelSize();
    return s.x / s.y;
}

// GL looks down -z in a right-handed eye space; flipping z turns our +z-forward camera space into it.
glm::mat4 Camera::viewMatrix() const {
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(CameraToWorld(transform()));
}

glm::mat4 Camera::projectionMatrix() const {
    // The projection divides by far minus near, so far is kept at least 0.1% beyond a positive
    // near plane.
    const float nearPlane = std::max(1e-4f, nearClipPlane);
    const float farPlane = std::max(nearPlane * 1.001f, farClipPlane);
    return glm::perspective(glm::radians(glm::clamp(fieldOfView, 1.f, 179.f)), aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1);
    // Distance in front of the camera along its forward axis (negative behind it).
    const Transform& t = transform();
    const float z = glm::dot(world - t.position(), t.forward());
    // A point level with the camera has clip.w near 0; the tiny divisor gives huge but finite
    // coordinates.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 s = pixelSize();
    const glm::vec2 ndc{screen.x / s.x * 2 - 1, screen.y / s.y * 2 - 1};
    const float tanHalf = std::tan(glm::radians(glm::clamp(fieldOfView, 1.f, 179.f)) * 0.5f);
    // With a 60 degree view tanHalf is about 0.577, so a top-edge point at z = 10 lies 5.77 above
    // the axis.
    const glm::vec3 local{ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    return glm::vec3(CameraToWorld(transform()) * glm::vec4(local, 1));
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : RenderRegistry::cameras()) {
        // Being listed only means the object is active; the enabled flag is separate and must be
        // tested here.
        if (!c->enabled || c->destroyed()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::OnActiveChanged(bool active) {
    if (active)
        RenderRegistry::Add(RenderRegistry::cameras(), this);
    else
        RenderRegistry::Remove(RenderRegistry::cameras(), this);
}
void Camera::OnDetach() { RenderRegistry::Remove(RenderRegistry::cameras(), this); }
Camera::~Camera() { RenderRegistry::Remove(RenderRegistry::cameras(), this); }

}  // namespace vx
