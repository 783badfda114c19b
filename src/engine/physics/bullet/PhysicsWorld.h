#pragma once
// Private to the physics subsystem: the Bullet world and the state behind Collider, Rigidbody and HingeJoint.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Physics.h"

namespace vx {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// What a collider's shape was built from; a change of any of these rebuilds the collider.
struct ShapeParams {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 dims{0};  // box: size; sphere: (radius, 0, 0); capsule: (radius, height, direction)
    glm::vec3 center{0};
    bool trigger = false;
    bool operator==(const ShapeParams&) const = default;
};

struct Collider::Impl {
    Collider* owner = nullptr;
    uint32_t id = 0;  // never reused: keys the contact pairs
    ShapeKind kind = ShapeKind::Box;
    bool bare = false;          // a plain Collider, not one of the shapes
    bool objectActive = false;  // the owner is active in the hierarchy
    bool live = false;          // in the world's live list: active and enabled
    bool built = false;         // has Bullet objects for `params`
    bool dirty = true;          // rebind and rebuild at the next sync
    int listIndex = -1;         // position in PhysicsWorld::colliders while live
    int allIndex = -1;          // position in PhysicsWorld::allColliders

    ShapeParams params;
    glm::vec3 scale{1};
    uint64_t version = 0;  // transform version at the last placement
    glm::mat3 basis{0};    // rotation and scale part of the world matrix at the last placement

    Rigidbody::Impl* body = nullptr;  // the body it belongs to, once built
    bool solid() const { return body && !params.trigger; }
    int childIndex = -1;  // index in the body's compound (solid colliders of a body)
    btTransform childLocal = btTransform::getIdentity();

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers that ride a body
    bool parked = false;                        // object kept in the world but switched off (hidden)

    // Sizes after scaling, for the ray's inside test.
    glm::vec3 unscaledHalf{0.5f};
    glm::vec3 half{0.5f};
    float radius = 0.5f, halfHeight = 0;
    int axis = 1;
};

struct Rigidbody::Impl {
    Rigidbody* owner = nullptr;
    bool objectActive = false;
    bool live = false;
    bool dirty = true;  // compound or flags to rebuild at the next sync
    int listIndex = -1;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    std::vector<Collider::Impl*> colliders;  // every collider that belongs to this body

    // Settings the body was built with; changed fields are applied at the next step.
    bool kinematic = false;
    bool gravity = true;
    bool ccd = false;
    float mass = 1, drag = 0, angularDrag = 0.05f;
    bool freezePos[3] = {false, false, false}, freezeRot[3] = {false, false, false};
    uint64_t version = 0;  // transform version after the last placement we wrote or read
};

struct HingeJoint::Impl {
    HingeJoint* owner = nullptr;
    bool live = false;
    int listIndex = -1;
    std::unique_ptr<btHingeConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    Rigidbody* connected = nullptr;
    glm::vec3 anchor{0}, axis{0};
    bool useLimits = false;
    float minAngle = 0, maxAngle = 0;
    bool warned = false;
};

// The physics world: keeps every live collider, body and joint, mirrors them into Bullet, steps it once per fixed
// step and turns new touching pairs into enter calls.
class PhysicsWorld final : public EngineSubsystem {
public:
    static PhysicsWorld& Get();

    void Create();
    void Destroy();
    bool created() const { return world != nullptr; }

    // Component hooks.
    void SetColliderActive(Collider& c, bool active);
    // A collider whose build finished: static and trigger colliders of hidden objects get their Bullet objects at
    // the next step, parked, so that showing them during a run costs no allocation.
    void Prebuild(Collider& c);
    // A body whose build finished: its state is made now, so that showing a hidden body (a spare ball) later
    // costs no allocation.
    void PrepareBody(Rigidbody& rb);
    void ColliderEnabledChanged(Collider& c);
    void ForgetCollider(Collider& c);
    void SetBodyActive(Rigidbody& rb, bool active);
    void ForgetBody(Rigidbody& rb);
    void SetJointActive(HingeJoint& j, bool active);
    void ForgetJoint(HingeJoint& j);

    // Applies structure changes and placements without stepping.
    void Sync();
    void FixedStep() override;

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 bool hitTriggers, RaycastHit* hit);

    std::size_t ObjectCount() const;
    std::size_t ContactCount() const { return touching.size(); }

    // Body velocity access for Rigidbody.
    btRigidBody* BulletBody(const Rigidbody& rb) const;

private:
    struct Pair {
        uint64_t key;
        Collider::Impl* a;
        Collider::Impl* b;
        const btPersistentManifold* manifold;
        int point;       // the deepest point
        float distance;  // its distance (negative: overlapping)
        bool swapped;    // a is the manifold's second object
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    struct Contact {
        Collider::Impl* a;
        Collider::Impl* b;
        bool trigger;
        bool valid;
        glm::vec3 point, normal;  // normal from b towards a
        glm::vec3 velA, velB;
    };

    void AddLive(Collider::Impl* c);
    void RemoveLive(Collider::Impl* c);
    void Unbuild(Collider::Impl* c);
    void Build(Collider::Impl* c, Rigidbody::Impl* body, const ShapeParams& p);
    void MakeShape(Collider::Impl* c);
    void ApplyScale(Collider::Impl* c);
    void GroupOf(const Collider::Impl* c, int& group, int& mask) const;
    bool HasRoom();
    void Park(Collider::Impl* c);
    void Unpark(Collider::Impl* c);
    void DropContacts(const Collider::Impl* c);
    void MarkSubtreeDirty(Transform& t);
    Rigidbody::Impl* FindBody(const Collider& c) const;
    void BuildBody(Rigidbody::Impl* b);
    void RebuildCompound(Rigidbody::Impl* b);
    void ApplyBodySettings(Rigidbody::Impl* b, bool force);
    void RemoveBodyFromWorld(Rigidbody::Impl* b);
    void RemoveJointsOf(const btRigidBody* rb);
    void SyncJoint(HingeJoint::Impl* j);
    void ApplyStructure();
    void PlaceCollider(Collider::Impl* c);
    void SyncAll(bool integrate);
    void WriteBack();
    void FindContacts();
    void Deliver();
    void DeliverSide(Contact& ev, bool sideB);
    glm::vec3 VelocityOf(const Collider::Impl* c) const;

public:
    // The collider behind a Bullet object (for a body's compound: its child).
    Collider::Impl* ColliderOf(const btCollisionObject* obj, int childIndex) const;
    // Whether a world point lies inside the collider's shape.
    bool Contains(const Collider::Impl* c, const btVector3& p) const;

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body with no solid collider

    std::vector<Collider::Impl*> allColliders;  // every collider with state, live or hidden
    std::vector<Collider::Impl*> prebuild;      // attached while hidden, not built yet
    std::vector<Collider::Impl*> colliders;     // live colliders
    std::vector<Rigidbody::Impl*> bodies;       // live bodies
    std::vector<HingeJoint::Impl*> joints;      // live joints
    bool structureDirty = false;
    uint32_t nextId = 1;
    glm::vec3 appliedGravity{0};

    std::vector<Pair> current;   // pairs with contact points after this step
    std::vector<Pair> touching;  // pairs touching after the last step, sorted by key
    std::vector<Pair> nextTouching;
    std::vector<Contact> contacts;  // enter calls of this step
    bool delivering = false;
    bool fullReported = false;
};

}  // namespace vx
