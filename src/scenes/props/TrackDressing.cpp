/*
 * Turns a piece's parts back upright after the piece is rotated, and swaps its renderers' meshes
 * by its position along y. Parts are recorded through AddPart while still unturned, because each
 * turn starts from that record and so errors don't build up. LateUpdate runs Apply, which keeps
 * the last rotation, position and look to skip work when nothing changed.
 */
#include "scenes/props/TrackDressing.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace vx {

void TrackDressing::AddPart(Transform& part) { parts.push_back({&part, part.localPosition(), part.localRotation()}); }

glm::quat TrackDressing::UprightTurn(const glm::quat& q) {
    const glm::vec3 up(0, 0, 1);
    glm::vec3 x = q * glm::vec3(1, 0, 0);
    x.z = 0;
    glm::vec3 y;
    if (glm::length(x) > 1e-3f) {
        x = glm::normalize(x);
        y = glm::cross(up, x);
    } else {
        // The piece's x axis stands upright: take the heading from its y axis instead.
        y = q * glm::vec3(0, 1, 0);
        y.z = 0;
        y = glm::length(y) > 1e-3f ? glm::normalize(y) : glm::vec3(0, 1, 0);
        x = glm::cross(y, up);
    }
    const glm::quat wanted = glm::quat_cast(glm::mat3(x, y, up));
    // The parent's rotation is applied on top of this one, so q * inverse(q) * wanted leaves just
    // the upright rotation.
    return glm::inverse(q) * wanted;
}

void TrackDressing::Apply() {
    const Transform& t = transform();
    const glm::quat q = t.localRotation();
    // lastRotation starts as all zeros, which no unit rotation equals, so the first call places
    // the parts.
    if (q != lastRotation) {
        lastRotation = q;
        const glm::quat turn = UprightTurn(q);
        for (Part& p : parts) {
            if (!p.transform) continue;
            p.transform->SetLocalPosition(turn * p.position);
            p.transform->SetLocalRotation(turn * p.rotation);
        }
    }
    if (looks.empty()) return;
    const float along = t.localPosition().y;
    if (along == lastAlong && look >= 0) return;
    lastAlong = along;
    const int n = static_cast<int>(looks.size());
    const int slot = static_cast<int>(std::floor(along / lookLength + 0.5f));
    // The second modulo keeps negative slots in range: with 4 looks of length 230, along = -300
    // gives slot -1 and look 3.
    const int wanted = ((slot % n) + n) % n;
    if (wanted == look) return;
    look = wanted;
    const auto& meshes = looks[static_cast<std::size_t>(look)];
    for (std::size_t i = 0; i < renderers.size() && i < meshes.size(); ++i) {
        MeshRenderer* r = renderers[i];
        if (!r) continue;
        r->mesh = meshes[i];
        r->enabled = meshes[i] != nullptr;
    }
}

void TrackDressing::LateUpdate() { Apply(); }

}  // namespace vx
