#include "run/RaceCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace vx {

namespace {

using Corners = std::array<glm::vec3, 8>;

Corners CornersOf(const Transform& car, const BoxCollider& box) {
    Corners c;
    const glm::vec3 h = box.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local = box.center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        c[static_cast<std::size_t>(i)] = car.TransformPoint(local);
    }
    return c;
}

// The corners' view with the camera slid by `shift` (the same as sliding the corners the other way).
glm::vec4 ViewOf(const Camera& camera, const Corners& corners, glm::vec3 shift) {
    glm::vec4 v{1e9f, 1e9f, -1e9f, -1e9f};
    for (const glm::vec3& p : corners) {
        const glm::vec3 s = camera.WorldToViewportPoint(p - shift);
        v = {std::min(v.x, s.x), std::min(v.y, s.y), std::max(v.z, s.x), std::max(v.w, s.y)};
    }
    return v;
}

// How far the car's view moves across per unit of camera slide sideways (its sign says which way).
float ViewPerUnit(const Camera& camera, const Corners& corners, float shift) {
    const glm::vec4 a = ViewOf(camera, corners, {shift, 0, 0});
    const glm::vec4 b = ViewOf(camera, corners, {shift + 1, 0, 0});
    return (b.x + b.z - a.x - a.z) * 0.5f;
}

// How far the car's lowest point moves up per unit of camera slide backwards (along world +z).
float RisePerUnit(const Camera& camera, const Corners& corners, float back) {
    return ViewOf(camera, corners, {0, 0, back + 1}).y - ViewOf(camera, corners, {0, 0, back}).y;
}

// The slide (from the camera's present x) that brings the view inside the margins, or centres it when it is
// wider than the room between them. A few steps: the projection is not quite linear in the slide.
float FitShift(const Camera& camera, const Corners& corners) {
    constexpr float m = RaceCamera::kMargin;
    float shift = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 v = ViewOf(camera, corners, {shift, 0, 0});
        float want = 0;
        if (v.z - v.x > 1 - 2 * m)
            want = 0.5f - (v.x + v.z) * 0.5f;
        else if (v.x < m)
            want = m - v.x;
        else if (v.z > 1 - m)
            want = (1 - m) - v.z;
        if (std::abs(want) < 1e-5f) break;
        const float k = ViewPerUnit(camera, corners, shift);
        if (std::abs(k) < 1e-6f) break;
        // A hair more than the linear step, so that the last step lands inside rather than on the margin.
        shift += want / k * 1.01f;
    }
    return shift;
}

// The slide backwards that lifts the car's lowest point above the bottom margin (a wall slide turns the car across
// the road close to the camera), or 0 when it is above already.
float BackShift(const Camera& camera, const Corners& corners) {
    float back = 0;
    for (int i = 0; i < 4; ++i) {
        const float want = RaceCamera::kBottomMargin - ViewOf(camera, corners, {0, 0, back}).y;
        if (want < 1e-5f) break;
        const float k = RisePerUnit(camera, corners, back);
        if (k < 1e-6f) break;
        back += want / k * 1.01f;
    }
    return back;
}

}  // namespace

glm::vec4 RaceCamera::CarView(const Camera& camera, const Transform& car, const BoxCollider& box) {
    return ViewOf(camera, CornersOf(car, box), {});
}

float RaceCamera::FollowShare(const Camera& camera, const Transform& car, const BoxCollider& box) {
    const Corners corners = CornersOf(car, box);
    const float k = std::abs(ViewPerUnit(camera, corners, 0));
    if (k < 1e-6f) return 1;
    const glm::vec4 v = ViewOf(camera, corners, {});
    // The room the car's centre has on either side of the camera's line, in world units at the car.
    const float room = (0.5f - kMargin - (v.z - v.x) * 0.5f) / k;
    return std::clamp(1 - room / kRoadHalfWidth, 0.f, 1.f);
}

void RaceCamera::Fit(Camera& camera, const Transform& car, const BoxCollider& box) {
    Transform& t = camera.transform();
    const Corners corners = CornersOf(car, box);
    glm::vec3 p = t.position();
    p.z += BackShift(camera, corners);
    t.SetPosition(p);
    p.x += FitShift(camera, corners);
    t.SetPosition(p);
}

void RaceCamera::Follow(Camera& camera, const Transform& car, const BoxCollider& box, glm::vec3 rest, float dt) {
    Transform& t = camera.transform();
    const glm::vec3 p = t.position();
    const glm::vec3 target = rest + glm::vec3(FollowShare(camera, car, box) * car.position().x, 0, 0);
    t.SetPosition(p + (target - p) * (1 - std::exp(-std::max(dt, 0.f) / kDamping)));
    Fit(camera, car, box);
}

}  // namespace vx
