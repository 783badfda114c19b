/*
 * Keeps each object's local placement and derives its world placement through the chain of
 * parents. Setters only store local values and mark the subtree dirty; the world matrix is rebuilt
 * when next read, parents first. World setters convert into the parent's frame and then go through
 * the local setters. Each rebuild takes a new number from a counter shared by all transforms.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"

namespace vx {

namespace {
// Starts at 1 so that a built matrix never has version 0, the value of a transform not built yet.
uint64_t versionCounter = 1;

float Wrap360(float deg) {
    float d = std::fmod(deg, 360.f);
    if (d < 0) d += 360.f;
    // A tiny negative angle plus 360 can round to 360 itself, so values this close to a full turn
    // become 0. An input of -90 gives 270.
    if (d >= 360.f - 1e-4f) d = 0;
    return d;
}
}  // namespace

glm::quat Transform::FromEuler(const glm::vec3& e) {
    const glm::vec3 r = glm::radians(e);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz: m[row][col] with row 1 = (cx sz, cx cz, -sx), column 2 = (sy cx, -sx, cy cx).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm indexes matrices by column first.
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the value slightly past 1, where asin would give NaN.
    const float sx = std::clamp(-at(1, 2), -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        z = 0;
        // Here cos x is nearly 0, so the usual atan2 arguments would be mostly noise. Angles of
        // (90, 50, 20) come back as (90, 30, 0), which is the same rotation.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::MarkDirty() {
    // Stopping here relies on the rule that everything below a dirty transform is dirty too.
    // Reading a child's matrix keeps that rule, because it rebuilds the parents as well.
    if (dirty) return;
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1), localPos) * glm::mat4_cast(localRot);
        local = glm::scale(local, localScl);
        world = parentT ? parentT->localToWorldMatrix() * local : local;
        dirty = false;
        // Several changes between two reads cost one rebuild and one new version.
        worldVersion = versionCounter++;
    }
    return world;
}

uint64_t Transform::version() const {
    // Versions change only on a rebuild, so a pending one has to happen before the number is read.
    localToWorldMatrix();
    return worldVersion;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPos = p;
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRot = glm::normalize(q);
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScl = s;
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

// The parent's world matrix must be invertible, so no scale above this transform may be zero.
void Transform::SetPosition(const glm::vec3& p) {
    if (parentT)
        SetLocalPosition(glm::vec3(glm::inverse(parentT->localToWorldMatrix()) * glm::vec4(p, 1)));
    else
        SetLocalPosition(p);
}

glm::quat Transform::rotation() const { return parentT ? glm::normalize(parentT->rotation() * localRot) : localRot; }

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parentT ? glm::inverse(parentT->rotation()) * q : q);
}

// Multiplies the scales axis by axis, so the skew from a rotated child under an uneven scale is
// not represented.
glm::vec3 Transform::lossyScale() const { return parentT ? parentT->lossyScale() * localScl : localScl; }

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1));
}

void Transform::Translate(const glm::vec3& d, Space space) {
    // The offset is turned but not scaled: with a yaw of 90 degrees, (0, 0, 1) moves the object
    // one world unit along +x.
    if (space == Space::Self)
        SetPosition(position() + rotation() * d);
    else
        SetPosition(position() + d);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = FromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRot * r);
    else
        SetRotation(r * rotation());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentT || newParent == this) return;
    // World placement is read through parentT, so it must be captured before the link changes.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    if (parentT) std::erase(parentT->children, this);
    parentT = newParent;
    if (parentT) parentT->children.push_back(this);
    if (worldPositionStays) {
        localPos = parentT ? glm::vec3(glm::inverse(parentT->localToWorldMatrix()) * glm::vec4(wp, 1)) : wp;
        localRot = parentT ? glm::normalize(glm::inverse(parentT->rotation()) * wr) : wr;
        localScl = parentT ? ws / parentT->lossyScale() : ws;
    }
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
    // Called last, when the child lists and the local placement already fit the new parent.
    owner->OnParentChanged();
}

Transform* Transform::Find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    for (Transform* c : children) {
        if (c->owner->name == head) {
            if (slash == std::string_view::npos) return c;
            // If this child lacks the rest of the path, the search goes on to later siblings of
            // the same name.
            if (Transform* t = c->Find(name.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children) {
        // The name is compared whole, so '/' has no special meaning here. A match below the first
        // child comes before the second child itself.
        if (c->owner->name == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parentT)
        if (t == &other) return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!parentT) return 0;
    auto it = std::find(parentT->children.begin(), parentT->children.end(), this);
    return static_cast<std::size_t>(it - parentT->children.begin());
}

void Transform::SetAsLastSibling() {
    if (!parentT) return;
    // Only the order among siblings changes, so nothing has to be marked dirty.
    std::erase(parentT->children, this);
    parentT->children.push_back(this);
}

}  // namespace vx
