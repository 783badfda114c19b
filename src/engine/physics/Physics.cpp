/*
 * Puts the component side of physics on top of the one PhysicsWorld: colliders, bodies and joints
 * report activation and removal to it, and queries are passed on to it. A Rigidbody reads and
 * writes its Bullet body while that body is dynamic; otherwise velocities live in pending fields
 * on the component. Physics::Init creates the world and Shutdown destroys it. Bounds are worked
 * out here from the transform and the shape's own fields, without Bullet.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/PhysicsWorld.h"

namespace vx {

namespace {
PhysicsWorld& World() { return PhysicsWorld::Get(); }

// Multiplying half extents by the absolute rotation gives the half extents of the axis-aligned box
// around the turned one: (1, 1, 1) turned 45 degrees about z gives 1.414 in x and y and 1 in z.
glm::mat3 AbsRotation(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(q);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = std::abs(m[c][r]);
    return m;
}
}  // namespace

// --- Collider ---------------------------------------------------------------------------------------------------

void Collider::SetEnabled(bool on) {
    if (enabledFlag == on) return;
    enabledFlag = on;
    World().ColliderEnabledChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and climbs, so the nearest body wins when bodies are
    // nested.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

glm::vec3 Collider::boundsCenter() const {
    const Transform& t = transform();
    // The offset is scaled, then turned, then moved: center (1, 0, 0) with scale 2 and 90 degrees
    // about z lands 2 units along y from the position.
    return t.position() + t.rotation() * (center * t.lossyScale());
}

glm::vec3 Collider::boundsExtents() const {
    const Transform& t = transform();
    const glm::vec3 s = glm::abs(t.lossyScale());
    glm::vec3 local(0.5f);
    if (auto* box = dynamic_cast<const BoxCollider*>(this)) {
        local = glm::abs(box->size) * 0.5f * s;
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(this)) {
        // Returns before the rotation, which does not change a sphere; the largest scale axis sets
        // the radius.
        return glm::vec3(std::abs(sphere->radius) * std::max({s.x, s.y, s.z}));
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(this)) {
        const int axis = std::clamp(cap->direction, 0, 2);
        const float r = std::abs(cap->radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        local = glm::vec3(r);
        // The height covers the round ends, so half of it cannot be less than the radius: at scale
        // 1, radius 0.5 and height 2 give 1 along the axis, while height 0.6 gives 0.5.
        local[axis] = std::max(r, std::abs(cap->height) * 0.5f * s[axis]);
    } else {
        // Other shapes are measured as a unit cube at the object's scale.
        local = 0.5f * s;
    }
    return AbsRotation(t.rotation()) * local;
}

void Collider::OnAttach() { World().Prebuild(*this); }
void Collider::OnActiveChanged(bool active) { World().SetColliderActive(*this, active); }
void Collider::OnDetach() { World().ForgetCollider(*this); }
// OnDetach makes the same call, so ForgetCollider can meet one collider twice.
Collider::~Collider() { World().ForgetCollider(*this); }

// --- Rigidbody --------------------------------------------------------------------------------------------------

namespace {
// Null means there is nothing to push: the component is kinematic, has no Bullet body, or its body
// is still kinematic in Bullet. Callers then use the pending fields or do nothing.
btRigidBody* DynamicBody(const Rigidbody& rb) {
    if (rb.isKinematic) return nullptr;
    btRigidBody* b = World().BulletBody(rb);
    return b && !b->isKinematicObject() ? b : nullptr;
}
}  // namespace

glm::vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = DynamicBody(*this)) return ToGlm(b->getLinearVelocity());
    return pendingVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    pendingVelocity = v;
    if (btRigidBody* b = DynamicBody(*this)) {
        b->setLinearVelocity(ToBt(v));
        // Setting a velocity of zero does not wake a sleeping body.
        if (v != glm::vec3(0)) b->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = DynamicBody(*this)) return ToGlm(b->getAngularVelocity());
    return pendingAngular;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    pendingAngular = w;
    if (btRigidBody* b = DynamicBody(*this)) {
        b->setAngularVelocity(ToBt(w));
        if (w != glm::vec3(0)) b->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody* b = DynamicBody(*this);
    // Keeps the division below finite for a mass of zero.
    const float m = std::max(mass, 1e-4f);
    if (!b) {
        // Not simulated yet: impulses still count once it is; continuous forces have nothing to act on.
        if (mode == ForceMode::Impulse)
            pendingVelocity += f / m;
        else if (mode == ForceMode::VelocityChange)
            pendingVelocity += f;
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying by it first leaves f as the
            // acceleration.
            b->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f));
            break;
    }
    // Bullet does not move a sleeping body, so the push would have no effect until something else
    // woke it.
    b->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody* b = DynamicBody(*this);
    if (!b) {
        // Only a change of velocity can be kept without a body; turning a torque impulse into one
        // takes the body's inertia.
        if (mode == ForceMode::VelocityChange) pendingAngular += t;
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(ToBt(t));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::Acceleration:
            // Applied at once as one fixed step's worth: 10 rad/s² with a step of 0.02 s adds 0.2
            // rad/s.
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t * Time::fixedDeltaTime));
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t));
            break;
    }
    b->activate(true);
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = DynamicBody(*this)) {
        // The velocities are cleared first, so the body does not carry on with its old motion when
        // it is woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = DynamicBody(*this)) b->activate(true);
}

void Rigidbody::OnAttach() { World().PrepareBody(*this); }
void Rigidbody::OnActiveChanged(bool active) { World().SetBodyActive(*this, active); }
void Rigidbody::OnDetach() { World().ForgetBody(*this); }
Rigidbody::~Rigidbody() { World().ForgetBody(*this); }

// --- HingeJoint -------------------------------------------------------------------------------------------------

void HingeJoint::OnActiveChanged(bool active) { World().SetJointActive(*this, active); }
void HingeJoint::OnDetach() { World().ForgetJoint(*this); }
HingeJoint::~HingeJoint() { World().ForgetJoint(*this); }

// --- Queries and set-up -----------------------------------------------------------------------------------------

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

namespace {
bool HitsTriggers(QueryTriggerInteraction t) {
    switch (t) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return Physics::queriesHitTriggers;
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Cleared first so that a miss does not leave the caller with an earlier hit.
    hit = RaycastHit{};
    return World().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), nullptr);
}

void Physics::Init() { World().Create(); }
void Physics::Shutdown() { World().Destroy(); }
bool Physics::initialized() { return World().created(); }
std::size_t Physics::BodyCount() { return World().ObjectCount(); }
std::size_t Physics::ContactCount() { return World().ContactCount(); }
void Physics::SyncTransforms() { World().Sync(); }

}  // namespace vx
