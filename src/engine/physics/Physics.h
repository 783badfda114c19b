#pragma once
// Public physics interface: colliders, bodies, joints and queries. The Bullet backend lives beside this file;
// no Bullet type appears here.
#include <glm/glm.hpp>
#include <limits>
#include <memory>

#include "engine/Component.h"

namespace vx {

class Rigidbody;
class GameObject;

// Base of the collider shapes. A collider follows its object's world placement every physics step; it belongs to
// the nearest Rigidbody on its object or a parent (its attached body), else it is static. Fields may be changed at
// any time; the next step (or ray cast) rebuilds the shape.
//
// Contacts: after each fixed step, each pair of colliders that starts touching calls OnTriggerEnter (when either is
// a trigger) or OnCollisionEnter once, on the enabled Behaviours of both objects and of their bodies' objects. At
// least one side needs a body (kinematic or dynamic); a kinematic body touching a static solid collider also gives
// collision calls. Colliders of one body never touch each other. A handler that hides, disables or destroys either
// side drops that pair's remaining calls.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0};  // in the object's local space

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool on);
    Rigidbody* attachedRigidbody() const;
    // World-space box that holds the collider.
    glm::vec3 boundsCenter() const;
    glm::vec3 boundsExtents() const;

    struct Impl;
    Impl* impl = nullptr;  // owned by the backend

    void OnAttach() override;
    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~Collider() override;

protected:
    bool enabledFlag = true;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// A physics body. Kinematic bodies follow their transform, and a velocity set on one moves it by velocity times
// the step each fixed step; dynamic ones are moved by the simulation and write their placement back to the
// transform after each step (a dynamic body whose transform was moved, for example by a moving parent, is placed
// there first and keeps its velocity).
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    // Continuous collision detection for fast bodies (a kicked ball passes thin walls without it).
    bool continuousCollision = false;
    // Axes locked against the simulation (position x/y/z, rotation x/y/z).
    bool freezePosition[3] = {false, false, false};
    bool freezeRotation[3] = {false, false, false};

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& v);
    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
    void Sleep();
    void WakeUp();

    struct Impl;
    Impl* impl = nullptr;

    void OnAttach() override;
    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~Rigidbody() override;

private:
    glm::vec3 pendingVelocity{0};
    glm::vec3 pendingAngular{0};
    friend class PhysicsWorld;
};

// A hinge between this object's body and `connectedBody` (or the world when null), about `axis` through
// `anchor`, both in this object's local space.
class HingeJoint : public Component {
public:
    Rigidbody* connectedBody = nullptr;
    glm::vec3 anchor{0};
    glm::vec3 axis{1, 0, 0};
    bool useLimits = false;
    float minAngle = -90, maxAngle = 90;  // degrees

    struct Impl;
    Impl* impl = nullptr;

    void OnActiveChanged(bool active) override;
    void OnDetach() override;
    ~HingeJoint() override;
};

// What a collision-enter call hears about.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    glm::vec3 point{0};                // world-space point between the two surfaces
    glm::vec3 normal{0};               // points from the other object towards the receiver
    glm::vec3 relativeVelocity{0};     // the other's velocity minus the receiver's, after the step
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    GameObject* gameObject() const;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static inline glm::vec3 gravity{0, -9.81f, 0};
    static inline bool queriesHitTriggers = true;

    // The nearest collider along the ray. A ray does not hit a collider it starts inside of; hidden and disabled
    // colliders are never hit; `layerMask` selects objects by GameObject::layer.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = ~0,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = ~0,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Creates the world and joins the frame loop (one step per fixed step, contact calls after each step).
    static void Init();
    static void Shutdown();
    static bool initialized();
    // Collision objects in the world (one per static collider or trigger, one per body).
    static std::size_t BodyCount();
    // Touching pairs after the last step.
    static std::size_t ContactCount();
    // Applies pending collider, body and transform changes now (Raycast does this by itself).
    static void SyncTransforms();
};

}  // namespace vx
