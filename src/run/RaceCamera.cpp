#include "run/RaceCamera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace vx {

namespace {

// The car's eight corners in the camera's clip space, and the camera's view-projection: a slide of the camera by
// `shift` moves every clip point by the same vp * (shift, 0), so each trial slide costs a few subtractions.
struct CarClip {
    glm::mat4 vp{1};
    std::array<glm::vec4, 8> corners{};
};

CarClip ClipOf(const Camera& camera, const Transform& car, const BoxCollider& box) {
    CarClip c;
    c.vp = camera.projectionMatrix() * camera.viewMatrix();
    const glm::mat4& toWorld = car.localToWorldMatrix();
    const glm::vec3 h = box.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local = box.center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        c.corners[static_cast<std::size_t>(i)] = c.vp * (toWorld * glm::vec4(local, 1));
    }
    return c;
}

// The corners' view, [x0, y0, x1, y1] in viewport fractions, with the camera slid by `shift`.
glm::vec4 ViewOf(const CarClip& c, glm::vec3 shift) {
    const glm::vec4 moved = c.vp * glm::vec4(shift, 0);
    glm::vec4 v{1e9f, 1e9f, -1e9f, -1e9f};
    for (const glm::vec4& corner : c.corners) {
        const glm::vec4 q = corner - moved;
        const float w = std::abs(q.w) > 1e-12f ? q.w : 1e-12f;
        const float x = (q.x / w + 1) * 0.5f, y = (q.y / w + 1) * 0.5f;
        v = {std::min(v.x, x), std::min(v.y, y), std::max(v.z, x), std::max(v.w, y)};
    }
    return v;
}

// How far the car's view moves across per unit of camera slide sideways from `base` (its sign says which way).
float ViewPerUnit(const CarClip& c, glm::vec3 base) {
    const glm::vec4 a = ViewOf(c, base);
    const glm::vec4 b = ViewOf(c, base + glm::vec3(1, 0, 0));
    return (b.x + b.z - a.x - a.z) * 0.5f;
}

// The slide sideways (from `base`) that brings the view inside the margins, or centres it when it is wider than
// the room between them. A few steps: the projection is not quite linear in the slide.
float FitShift(const CarClip& c, glm::vec3 base) {
    constexpr float m = RaceCamera::kMargin;
    float shift = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 v = ViewOf(c, base + glm::vec3(shift, 0, 0));
        float want = 0;
        if (v.z - v.x > 1 - 2 * m)
            want = 0.5f - (v.x + v.z) * 0.5f;
        else if (v.x < m)
            want = m - v.x;
        else if (v.z > 1 - m)
            want = (1 - m) - v.z;
        if (std::abs(want) < 1e-5f) break;
        const float k = ViewPerUnit(c, base + glm::vec3(shift, 0, 0));
        if (std::abs(k) < 1e-6f) break;
        // A hair more than the linear step, so that the last step lands inside rather than on the margin.
        shift += want / k * 1.01f;
    }
    return shift;
}

// The slide backwards (along world +z) that lifts the car's lowest point above the bottom margin (a wall slide
// turns the car across the road close to the camera), or 0 when it is above already.
float BackShift(const CarClip& c) {
    float back = 0;
    for (int i = 0; i < 4; ++i) {
        const float want = RaceCamera::kBottomMargin - ViewOf(c, {0, 0, back}).y;
        if (want < 1e-5f) break;
        const float k = ViewOf(c, {0, 0, back + 1}).y - ViewOf(c, {0, 0, back}).y;
        if (k < 1e-6f) break;
        back += want / k * 1.01f;
    }
    return back;
}

float ShareOf(const CarClip& c) {
    const float k = std::abs(ViewPerUnit(c, {}));
    if (k < 1e-6f) return 1;
    const glm::vec4 v = ViewOf(c, {});
    // The room the car's centre has on either side of the camera's line, in world units at the car.
    const float room = (0.5f - RaceCamera::kMargin - (v.z - v.x) * 0.5f) / k;
    return std::clamp(1 - room / RaceCamera::kRoadHalfWidth, 0.f, 1.f);
}

}  // namespace

glm::vec4 RaceCamera::CarView(const Camera& camera, const Transform& car, const BoxCollider& box) {
    return ViewOf(ClipOf(camera, car, box), {});
}

float RaceCamera::FollowShare(const Camera& camera, const Transform& car, const BoxCollider& box) {
    return ShareOf(ClipOf(camera, car, box));
}

void RaceCamera::Fit(Camera& camera, const Transform& car, const BoxCollider& box) {
    const CarClip c = ClipOf(camera, car, box);
    const float back = BackShift(c);
    const float across = FitShift(c, {0, 0, back});
    if (back == 0 && across == 0) return;
    Transform& t = camera.transform();
    t.SetPosition(t.position() + glm::vec3(across, 0, back));
}

void RaceCamera::Follow(Camera& camera, const Transform& car, const BoxCollider& box, glm::vec3 rest, float dt) {
    Transform& t = camera.transform();
    const glm::vec3 p = t.position();
    const glm::vec3 target = rest + glm::vec3(FollowShare(camera, car, box) * car.position().x, 0, 0);
    t.SetPosition(p + (target - p) * (1 - std::exp(-std::max(dt, 0.f) / kDamping)));
    Fit(camera, car, box);
}

}  // namespace vx
