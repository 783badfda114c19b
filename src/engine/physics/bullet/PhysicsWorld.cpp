#include "engine/physics/bullet/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/PoolAllocator.h"

namespace vx {

namespace {

// Broadphase groups. Static colliders and triggers only pair with bodies: never with each other, which keeps the
// hundreds of track pieces that move together from testing against one another.
constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kBodiesMask = kBodyGroup | kKinematicGroup;
constexpr int kAllMask = btBroadphaseProxy::AllFilter;

// The broadphase's extent and capacity. A race keeps its pieces near the car; objects beyond the extent still
// work, only less efficiently. The broadphase keeps a handle for every possible object from the start, so the
// capacity is sized to what a race uses (a hundred to a few hundred colliders in the world at once) with wide room.
constexpr float kWorldHalf = 10000.f;
constexpr unsigned kMaxObjects = 4096;
// Bullet's own pools of contact manifolds and pair algorithms are filled at creation (4096 each by default, some
// 4 MiB); a race touches a handful at a time. Beyond the pool Bullet takes blocks from its heap, whose free lists
// reuse them.
constexpr int kManifoldPool = 256;
constexpr int kAlgorithmPool = 256;
// An unlimited ray stops here; far beyond anything a race places, near enough to keep float precision.
constexpr float kRayInfinity = 5000.f;
// Where hidden colliders wait, outside every track.
const btVector3 kParkMin(9000, 9000, 9000), kParkMax(9001, 9001, 9001);

enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

bool Gone(const Collider::Impl* c) { return c->owner->destroyed() || c->owner->gameObject().destroyed(); }

glm::vec3 SafeScale(const glm::vec3& s) { return glm::max(glm::abs(s), glm::vec3(1e-4f)); }

ShapeKind KindOf(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    return ShapeKind::Box;
}

ShapeParams ParamsOf(const Collider::Impl* i) {
    const Collider& c = *i->owner;
    ShapeParams p;
    p.kind = i->kind;
    p.center = c.center;
    p.trigger = c.isTrigger;
    switch (i->kind) {
        case ShapeKind::Box:
            // A bare Collider counts as a unit box.
            p.dims = i->bare ? glm::vec3(1) : static_cast<const BoxCollider&>(c).size;
            break;
        case ShapeKind::Sphere:
            p.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0};
            break;
        case ShapeKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            p.dims = {cap.radius, cap.height, static_cast<float>(std::clamp(cap.direction, 0, 2))};
            break;
        }
    }
    return p;
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// World placement of a collider's shape from its object's cached world matrix: one matrix read instead of walking
// the parents for rotation and scale (this runs for every moved piece every step).
btTransform ColliderPose(const Collider& c, glm::vec3& scaleOut) {
    const glm::mat4& m = c.transform().localToWorldMatrix();
    const glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    scaleOut = SafeScale(s);
    const glm::mat3 basis(glm::vec3(m[0]) / scaleOut.x, glm::vec3(m[1]) / scaleOut.y, glm::vec3(m[2]) / scaleOut.z);
    const glm::vec3 centre = glm::vec3(m * glm::vec4(c.center, 1));
    return btTransform(ToBt(glm::normalize(glm::quat_cast(basis))), ToBt(centre));
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders of static objects may outlive any static world at exit.
    static PhysicsWorld* instance = new PhysicsWorld;
    return *instance;
}

void PhysicsWorld::Create() {
    if (world) Destroy();
    PoolAllocator::Install();
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    // Sweep and prune: hundreds of track pieces move together every step, which keeps their order along each axis,
    // so updating them costs almost nothing and pairs change only where a piece passes the car. Ray casts test
    // the boxes directly (a tree kept for them would cost more to update than the game's few rays).
    broadphase =
        std::make_unique<bt32BitAxisSweep3>(btVector3(-kWorldHalf, -kWorldHalf, -kWorldHalf),
                                            btVector3(kWorldHalf, kWorldHalf, kWorldHalf), kMaxObjects, nullptr, true);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    // Static colliders update their boxes themselves, only when they move.
    world->setForceUpdateAllAabbs(false);
    appliedGravity = Physics::gravity;
    world->setGravity(ToBt(appliedGravity));
    placeholder = std::make_unique<btSphereShape>(0.05f);
    // The live list as large as the broadphase: showing a collider mid-race never grows it.
    colliders.reserve(kMaxObjects);
    current.reserve(256);
    touching.reserve(256);
    nextTouching.reserve(256);
    contacts.reserve(64);
    // Whatever was registered before the world existed is built at the next sync.
    for (auto* c : allColliders) c->dirty = true;
    for (auto* b : bodies) b->dirty = true;
    structureDirty = true;
    Engine::AddSubsystem(this);
}

void PhysicsWorld::Destroy() {
    Engine::RemoveSubsystem(this);
    if (!world) return;
    for (auto* j : joints) {
        if (j->constraint) world->removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->a = j->b = nullptr;
    }
    for (auto* c : allColliders) {
        Unbuild(c);
        c->dirty = true;
    }
    for (auto* b : bodies) {
        RemoveBodyFromWorld(b);
        b->body.reset();
        b->compound.reset();
        b->colliders.clear();
        b->dirty = true;
    }
    touching.clear();
    current.clear();
    nextTouching.clear();
    contacts.clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    placeholder.reset();
}

// ---------------------------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Prebuild(Collider& c) {
    if (c.impl) return;
    SetColliderActive(c, true);
    SetColliderActive(c, false);
    prebuild.push_back(c.impl);
    structureDirty = true;
}

void PhysicsWorld::SetColliderActive(Collider& c, bool active) {
    Collider::Impl* i = c.impl;
    if (!i) {
        if (!active) return;
        i = new Collider::Impl;
        i->owner = &c;
        i->id = nextId++;
        i->kind = KindOf(c);
        i->bare = i->kind == ShapeKind::Box && !dynamic_cast<BoxCollider*>(&c);
        i->allIndex = static_cast<int>(allColliders.size());
        allColliders.push_back(i);
        c.impl = i;
    }
    i->objectActive = active;
    ColliderEnabledChanged(c);
}

void PhysicsWorld::ColliderEnabledChanged(Collider& c) {
    Collider::Impl* i = c.impl;
    if (!i) return;
    const bool want = i->objectActive && c.enabled() && !c.destroyed();
    if (want == i->live) return;
    if (want)
        AddLive(i);
    else
        RemoveLive(i);
}

void PhysicsWorld::AddLive(Collider::Impl* c) {
    c->live = true;
    c->listIndex = static_cast<int>(colliders.size());
    colliders.push_back(c);
    c->dirty = true;
    structureDirty = true;
}

void PhysicsWorld::RemoveLive(Collider::Impl* c) {
    c->live = false;
    if (c->listIndex >= 0) {
        Collider::Impl* last = colliders.back();
        colliders[c->listIndex] = last;
        last->listIndex = c->listIndex;
        colliders.pop_back();
        c->listIndex = -1;
    }
    DropContacts(c);
    if (!c->built) return;
    // Hidden colliders keep their Bullet objects so that showing them again costs nothing; parts of a body's
    // compound leave it.
    if (c->object)
        Park(c);
    else
        Unbuild(c);
}

void PhysicsWorld::ForgetCollider(Collider& col) {
    Collider::Impl* c = col.impl;
    if (!c) return;
    if (c->live) RemoveLive(c);
    Unbuild(c);
    std::erase(prebuild, c);
    Collider::Impl* last = allColliders.back();
    allColliders[c->allIndex] = last;
    last->allIndex = c->allIndex;
    allColliders.pop_back();
    col.impl = nullptr;
    delete c;
}

void PhysicsWorld::PrepareBody(Rigidbody& rb) {
    if (rb.impl) return;
    auto* b = new Rigidbody::Impl;
    b->owner = &rb;
    b->colliders.reserve(4);
    rb.impl = b;
}

void PhysicsWorld::SetBodyActive(Rigidbody& rb, bool active) {
    Rigidbody::Impl* b = rb.impl;
    if (!b) {
        if (!active) return;
        b = new Rigidbody::Impl;
        b->owner = &rb;
        rb.impl = b;
    }
    b->objectActive = active;
    const bool want = active && !rb.destroyed();
    if (want == b->live) return;
    if (want) {
        b->live = true;
        b->listIndex = static_cast<int>(bodies.size());
        bodies.push_back(b);
        b->dirty = true;
        structureDirty = true;
        // Colliders below may now belong to this body.
        MarkSubtreeDirty(rb.transform());
        return;
    }
    b->live = false;
    Rigidbody::Impl* last = bodies.back();
    bodies[b->listIndex] = last;
    last->listIndex = b->listIndex;
    bodies.pop_back();
    b->listIndex = -1;
    if (b->body && !b->kinematic && b->inWorld) {
        // Keep the motion for when the body comes back.
        rb.pendingVelocity = ToGlm(b->body->getLinearVelocity());
        rb.pendingAngular = ToGlm(b->body->getAngularVelocity());
    }
    RemoveJointsOf(b->body.get());
    // Its colliders go back to the pool of unbound ones and find their body again at the next sync.
    while (!b->colliders.empty()) {
        Collider::Impl* c = b->colliders.back();
        if (c->body != b) {
            b->colliders.pop_back();
            continue;
        }
        Unbuild(c);
        if (c->live) {
            c->dirty = true;
            structureDirty = true;
        }
    }
    RemoveBodyFromWorld(b);
    b->body.reset();
    b->compound.reset();
}

void PhysicsWorld::ForgetBody(Rigidbody& rb) {
    if (!rb.impl) return;
    SetBodyActive(rb, false);
    delete rb.impl;
    rb.impl = nullptr;
}

void PhysicsWorld::SetJointActive(HingeJoint& hj, bool active) {
    HingeJoint::Impl* j = hj.impl;
    if (!j) {
        if (!active) return;
        j = new HingeJoint::Impl;
        j->owner = &hj;
        hj.impl = j;
    }
    const bool want = active && !hj.destroyed();
    if (want == j->live) return;
    j->live = want;
    if (want) {
        j->listIndex = static_cast<int>(joints.size());
        joints.push_back(j);
        return;
    }
    HingeJoint::Impl* last = joints.back();
    joints[j->listIndex] = last;
    last->listIndex = j->listIndex;
    joints.pop_back();
    j->listIndex = -1;
    if (j->constraint && world) world->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
}

void PhysicsWorld::ForgetJoint(HingeJoint& hj) {
    if (!hj.impl) return;
    SetJointActive(hj, false);
    delete hj.impl;
    hj.impl = nullptr;
}

void PhysicsWorld::MarkSubtreeDirty(Transform& t) {
    for (auto& comp : t.gameObject().allComponents())
        if (auto* col = dynamic_cast<Collider*>(comp.get()); col && col->impl && col->impl->live) {
            col->impl->dirty = true;
            structureDirty = true;
        }
    for (std::size_t i = 0; i < t.childCount(); ++i) MarkSubtreeDirty(t.GetChild(i));
}

Rigidbody::Impl* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->impl && rb->impl->live)
            return rb->impl;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Building Bullet objects

void PhysicsWorld::Unbuild(Collider::Impl* c) {
    if (c->object) {
        if (world) world->removeCollisionObject(c->object.get());
        c->object.reset();
    }
    if (Rigidbody::Impl* b = c->body) {
        std::erase(b->colliders, c);
        if (b->body && b->body->getCollisionShape() == c->shape.get()) {
            // The body used this shape directly: take it out until its shape is rebuilt.
            RemoveBodyFromWorld(b);
            b->body->setCollisionShape(placeholder.get());
            b->dirty = true;
            structureDirty = true;
        }
        if (c->childIndex >= 0 && b->compound) {
            b->compound->removeChildShape(c->shape.get());
            b->dirty = true;
            structureDirty = true;
        }
        c->body = nullptr;
    }
    c->childIndex = -1;
    c->shape.reset();
    c->built = false;
    c->parked = false;
}

void PhysicsWorld::MakeShape(Collider::Impl* c) {
    const ShapeParams& p = c->params;
    const glm::vec3 s = c->scale;
    switch (p.kind) {
        case ShapeKind::Box: {
            const glm::vec3 half = glm::max(glm::abs(p.dims) * 0.5f, glm::vec3(1e-3f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            c->unscaledHalf = half;
            c->shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: {
            const float r = std::max(std::abs(p.dims.x), 1e-3f);
            c->shape = std::make_unique<btSphereShape>(r);
            c->unscaledHalf = glm::vec3(r);
            break;
        }
        case ShapeKind::Capsule: {
            const int axis = static_cast<int>(p.dims.z);
            const float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(p.dims.x) * radial, 1e-3f);
            const float cylinder = std::max(0.f, std::abs(p.dims.y) * s[axis] - 2 * r);
            if (axis == 0)
                c->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                c->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                c->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            c->radius = r;
            c->halfHeight = cylinder * 0.5f;
            c->axis = axis;
            break;
        }
    }
    ApplyScale(c);
}

void PhysicsWorld::ApplyScale(Collider::Impl* c) {
    const glm::vec3 s = c->scale;
    switch (c->params.kind) {
        case ShapeKind::Box: {
            c->half = c->unscaledHalf * s;
            auto* box = static_cast<btBoxShape*>(c->shape.get());
            box->setLocalScaling(ToBt(s));
            // Thin walls keep their full thickness: the margin must fit inside the box.
            const float thinnest = std::min({c->half.x, c->half.y, c->half.z});
            box->setMargin(std::min(0.04f, thinnest * 0.5f));
            break;
        }
        case ShapeKind::Sphere: {
            const float m = std::max({s.x, s.y, s.z});
            c->shape->setLocalScaling(btVector3(m, m, m));
            c->radius = c->unscaledHalf.x * m;
            c->half = glm::vec3(c->radius);
            break;
        }
        case ShapeKind::Capsule:
            break;  // built at its scale
    }
}

void PhysicsWorld::Build(Collider::Impl* c, Rigidbody::Impl* body, const ShapeParams& p) {
    Collider& col = *c->owner;
    c->params = p;
    glm::vec3 scale;
    const btTransform pose = ColliderPose(col, scale);
    c->scale = scale;
    MakeShape(c);
    c->body = body;
    if (body) body->colliders.push_back(c);
    if (body && !p.trigger) {
        // Part of the body's compound, placed relative to the body's object.
        const btTransform bodyPose = PoseOf(body->owner->transform());
        c->childLocal = bodyPose.inverse() * pose;
        c->childIndex = 0;  // real index given by the compound rebuild
        body->dirty = true;
        structureDirty = true;
    } else {
        c->object = std::make_unique<btCollisionObject>();
        btCollisionObject* o = c->object.get();
        o->setCollisionShape(c->shape.get());
        o->setUserPointer(c);
        o->setUserIndex(kColliderObject);
        int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setWorldTransform(pose);
        int group, mask;
        GroupOf(c, group, mask);
        if (!HasRoom()) {
            c->object.reset();
            c->shape.reset();
            if (body) std::erase(body->colliders, c);
            c->body = nullptr;
            return;
        }
        world->addCollisionObject(o, group, mask);
        // A trigger riding a body tests every step; static ones wait to be touched and update their box when moved.
        o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world->updateSingleAabb(o);
    }
    c->version = col.transform().version();
    c->basis = glm::mat3(col.transform().localToWorldMatrix());
    c->built = true;
    c->parked = false;
}

bool PhysicsWorld::HasRoom() {
    if (world->getNumCollisionObjects() < static_cast<int>(kMaxObjects)) return true;
    if (!fullReported) Log::Error("Physics: more than {} colliders and bodies; the rest are left out", kMaxObjects);
    fullReported = true;
    return false;
}

void PhysicsWorld::GroupOf(const Collider::Impl* c, int& group, int& mask) const {
    if (c->body) {
        group = kKinematicGroup;
        mask = kAllMask;
    } else if (c->params.trigger) {
        group = kTriggerGroup;
        mask = kBodiesMask;
    } else {
        group = kStaticGroup;
        mask = kBodiesMask;
    }
}

void PhysicsWorld::Park(Collider::Impl* c) {
    btCollisionObject* o = c->object.get();
    if (!o || !world) return;
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (proxy) {
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        broadphase->setAabb(proxy, kParkMin, kParkMax, dispatcher.get());
    }
    o->forceActivationState(DISABLE_SIMULATION);
    c->parked = true;
}

void PhysicsWorld::Unpark(Collider::Impl* c) {
    btCollisionObject* o = c->object.get();
    if (!o) return;
    if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
        int group, mask;
        GroupOf(c, group, mask);
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
    }
    o->forceActivationState(c->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c->parked = false;
    c->version = 0;
    PlaceCollider(c);
}

void PhysicsWorld::BuildBody(Rigidbody::Impl* b) {
    b->compound = std::make_unique<btCompoundShape>(true);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, placeholder.get(), btVector3(0, 0, 0));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyObject);
    b->inWorld = false;
    b->dirty = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody::Impl* b) {
    if (b->inWorld && b->body && world) world->removeRigidBody(b->body.get());
    b->inWorld = false;
}

void PhysicsWorld::RebuildCompound(Rigidbody::Impl* b) {
    if (!b->body) BuildBody(b);
    Rigidbody& rb = *b->owner;
    btRigidBody& body = *b->body;
    if (b->inWorld && !b->kinematic) {
        rb.pendingVelocity = ToGlm(body.getLinearVelocity());
        rb.pendingAngular = ToGlm(body.getAngularVelocity());
    }
    RemoveBodyFromWorld(b);
    btCompoundShape& compound = *b->compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    int index = 0;
    for (Collider::Impl* c : b->colliders) {
        if (c->params.trigger) continue;
        c->childIndex = index++;
        compound.addChildShape(c->childLocal, c->shape.get());
    }
    // One solid collider at the body's own origin is used as it is: Bullet sweeps only convex shapes for continuous
    // collision, and a compound of one shape gains nothing.
    btCollisionShape* shape = placeholder.get();
    if (index == 1) {
        const btTransform& local = compound.getChildTransform(0);
        const bool atOrigin =
            local.getOrigin().length2() < 1e-10f && std::abs(std::abs(local.getRotation().getW()) - 1.f) < 1e-6f;
        shape = atOrigin ? compound.getChildShape(0) : static_cast<btCollisionShape*>(&compound);
    } else if (index > 1) {
        shape = &compound;
    }
    body.setCollisionShape(shape);
    ApplyBodySettings(b, true);
    body.setCenterOfMassTransform(PoseOf(rb.transform()));
    if (!b->kinematic) {
        body.setLinearVelocity(ToBt(rb.pendingVelocity));
        body.setAngularVelocity(ToBt(rb.pendingAngular));
    } else {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // A body without solid colliders exists for its triggers and joints only and pairs with nothing.
    const int group = index == 0 ? 0 : (b->kinematic ? kKinematicGroup : kBodyGroup);
    const int mask = index == 0 ? 0 : kAllMask;
    if (!HasRoom()) return;
    world->addRigidBody(&body, group, mask);
    if (b->kinematic)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.activate(true);
    b->inWorld = true;
    b->dirty = false;
    b->version = rb.transform().version();
    world->updateSingleAabb(&body);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody::Impl* b, bool force) {
    Rigidbody& rb = *b->owner;
    btRigidBody& body = *b->body;
    if (force) {
        b->kinematic = rb.isKinematic;
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
    }
    if (force || rb.mass != b->mass) {
        b->mass = rb.mass;
        if (b->kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
        } else {
            const float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
        }
        body.updateInertiaTensor();
    }
    if (force || rb.useGravity != b->gravity || appliedGravity != Physics::gravity) {
        b->gravity = rb.useGravity;
        if (b->gravity && !b->kinematic) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(Physics::gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (force || rb.drag != b->drag || rb.angularDrag != b->angularDrag) {
        b->drag = rb.drag;
        b->angularDrag = rb.angularDrag;
        // Drag is a rate per second; Bullet's damping is the share of velocity lost per second.
        const float lin = 1.f - std::exp(-std::max(0.f, rb.drag));
        const float ang = 1.f - std::exp(-std::max(0.f, rb.angularDrag));
        body.setDamping(lin, ang);
    }
    if (force || !std::equal(rb.freezePosition, rb.freezePosition + 3, b->freezePos) ||
        !std::equal(rb.freezeRotation, rb.freezeRotation + 3, b->freezeRot)) {
        std::copy(rb.freezePosition, rb.freezePosition + 3, b->freezePos);
        std::copy(rb.freezeRotation, rb.freezeRotation + 3, b->freezeRot);
        body.setLinearFactor(btVector3(!b->freezePos[0], !b->freezePos[1], !b->freezePos[2]));
        body.setAngularFactor(btVector3(!b->freezeRot[0], !b->freezeRot[1], !b->freezeRot[2]));
    }
    if (force || rb.continuousCollision != b->ccd) {
        b->ccd = rb.continuousCollision;
        if (b->ccd) {
            // Sweep a sphere a little smaller than the body whenever it moves more than that per step.
            btVector3 mn, mx;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 half = (mx - mn) * 0.5f;
            const float r = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
            body.setCcdMotionThreshold(r * 0.5f);
            body.setCcdSweptSphereRadius(r * 0.9f);
        } else {
            body.setCcdMotionThreshold(0);
            body.setCcdSweptSphereRadius(0);
        }
    }
}

void PhysicsWorld::RemoveJointsOf(const btRigidBody* rb) {
    if (!rb) return;
    for (auto* j : joints) {
        if (j->a != rb && j->b != rb) continue;
        if (j->constraint && world) world->removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->a = j->b = nullptr;
    }
}

void PhysicsWorld::SyncJoint(HingeJoint::Impl* j) {
    HingeJoint& hj = *j->owner;
    Rigidbody::Impl* own = nullptr;
    for (const Transform* t = &hj.transform(); t && !own; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->impl && rb->impl->live) own = rb->impl;
    btRigidBody* a = own && own->inWorld ? own->body.get() : nullptr;
    Rigidbody* connected = hj.connectedBody;
    btRigidBody* b = nullptr;
    if (connected && connected->impl && connected->impl->live && connected->impl->inWorld)
        b = connected->impl->body.get();
    const bool same = j->constraint && a == j->a && b == j->b && connected == j->connected && hj.anchor == j->anchor &&
                      hj.axis == j->axis && hj.useLimits == j->useLimits && hj.minAngle == j->minAngle &&
                      hj.maxAngle == j->maxAngle;
    if (same) return;
    if (j->constraint) world->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
    // A connected body that is not in the world yet (inactive, or woken later this frame) is waited for.
    if (!a || (connected && !b)) {
        if (!a && !j->warned) {
            Log::Warn("HingeJoint on '{}' has no active Rigidbody; the joint does nothing", hj.gameObject().name);
            j->warned = true;
        }
        return;
    }
    if (a == b) return;
    j->a = a;
    j->b = b;
    j->connected = connected;
    j->anchor = hj.anchor;
    j->axis = hj.axis;
    j->useLimits = hj.useLimits;
    j->minAngle = hj.minAngle;
    j->maxAngle = hj.maxAngle;

    // The hinge frame in the world: origin at the anchor, z along the axis. Both bodies see it where they are now,
    // so the hinge angle starts at zero.
    const Transform& t = hj.transform();
    glm::vec3 axis = t.rotation() * hj.axis;
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
    btVector3 z = ToBt(axis), x, y;
    btPlaneSpace1(z, x, y);
    btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                      ToBt(t.TransformPoint(hj.anchor)));
    const btTransform inA = a->getWorldTransform().inverse() * frame;
    if (b) {
        const btTransform inB = b->getWorldTransform().inverse() * frame;
        j->constraint = std::make_unique<btHingeConstraint>(*a, *b, inA, inB);
    } else {
        j->constraint = std::make_unique<btHingeConstraint>(*a, inA);
    }
    if (hj.useLimits) j->constraint->setLimit(glm::radians(hj.minAngle), glm::radians(hj.maxAngle));
    world->addConstraint(j->constraint.get(), true);
    a->activate(true);
    if (b) b->activate(true);
}

void PhysicsWorld::ApplyStructure() {
    if (!world || !structureDirty) return;
    structureDirty = false;
    for (auto* b : bodies)
        if (!b->body) BuildBody(b);
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        Collider::Impl* c = colliders[k];
        if (!c->dirty) continue;
        c->dirty = false;
        Rigidbody::Impl* body = FindBody(*c->owner);
        const ShapeParams p = ParamsOf(c);
        if (c->built && c->body == body && c->params == p) {
            if (c->parked) Unpark(c);
            continue;
        }
        Unbuild(c);
        Build(c, body, p);
    }
    for (auto* b : bodies)
        if (b->dirty) RebuildCompound(b);
    // Hidden static pieces (pick-ups, spare obstacles) are built now and parked until they are first shown.
    for (Collider::Impl* c : prebuild) {
        if (c->live || c->built || FindBody(*c->owner)) continue;
        Build(c, nullptr, ParamsOf(c));
        if (c->object) Park(c);
    }
    prebuild.clear();
    structureDirty = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Per step

void PhysicsWorld::PlaceCollider(Collider::Impl* c) {
    Collider& col = *c->owner;
    const Transform& t = col.transform();
    c->version = t.version();
    const glm::mat4& m = t.localToWorldMatrix();
    const glm::mat3 basis(m);
    if (c->object && basis == c->basis) {
        // Only moved, as the track pieces do every step: keep rotation and scale.
        c->object->getWorldTransform().setOrigin(ToBt(glm::vec3(m * glm::vec4(col.center, 1))));
        world->updateSingleAabb(c->object.get());
        return;
    }
    c->basis = basis;
    glm::vec3 scale;
    const btTransform pose = ColliderPose(col, scale);
    if (scale != c->scale) {
        c->scale = scale;
        if (c->params.kind == ShapeKind::Capsule) {
            // Capsules are built at their scale.
            Rigidbody::Impl* body = c->body;
            const ShapeParams p = c->params;
            Unbuild(c);
            Build(c, body, p);
            if (body) RebuildCompound(body);
            return;
        }
        ApplyScale(c);
        if (c->childIndex >= 0 && c->body && c->body->compound) c->body->compound->recalculateLocalAabb();
    }
    if (c->object) {
        c->object->setWorldTransform(pose);
        world->updateSingleAabb(c->object.get());
    } else if (c->body && c->body->kinematic && c->childIndex >= 0 && &t != &c->body->owner->transform()) {
        // A solid part on a child object of a kinematic body may move on its own.
        c->childLocal = PoseOf(c->body->owner->transform()).inverse() * pose;
        if (c->body->body->getCollisionShape() != c->body->compound.get())
            RebuildCompound(c->body);
        else if (c->childIndex < c->body->compound->getNumChildShapes())
            c->body->compound->updateChildTransform(c->childIndex, c->childLocal, true);
    }
}

void PhysicsWorld::SyncAll(bool integrate) {
    const float dt = Time::fixedDeltaTime;
    if (appliedGravity != Physics::gravity) {
        world->setGravity(ToBt(Physics::gravity));
        for (auto* b : bodies)
            if (b->body) ApplyBodySettings(b, false);
        appliedGravity = Physics::gravity;
    }
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        Rigidbody::Impl* b = bodies[k];
        if (!b->body || !b->inWorld) continue;
        Rigidbody& rb = *b->owner;
        if (rb.isKinematic != b->kinematic)
            RebuildCompound(b);
        else
            ApplyBodySettings(b, false);
        Transform& t = rb.transform();
        if (b->kinematic) {
            // A kinematic body with a velocity moves by it each step.
            if (integrate && rb.pendingVelocity != glm::vec3(0)) t.SetPosition(t.position() + rb.pendingVelocity * dt);
            if (integrate && rb.pendingAngular != glm::vec3(0)) {
                const float w = glm::length(rb.pendingAngular);
                t.SetRotation(glm::angleAxis(w * dt, rb.pendingAngular / w) * t.rotation());
            }
            const uint64_t v = t.version();
            if (v != b->version) {
                b->body->setWorldTransform(PoseOf(t));
                world->updateSingleAabb(b->body.get());
                b->version = v;
            }
        } else {
            // Moved by hand or carried by a moving parent: the body goes where its transform is, keeping its speed.
            const uint64_t v = t.version();
            if (v != b->version) {
                b->body->setCenterOfMassTransform(PoseOf(t));
                b->body->activate(true);
                world->updateSingleAabb(b->body.get());
                b->version = v;
            }
        }
    }
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        Collider::Impl* c = colliders[k];
        if (!c->built) continue;
        Collider& col = *c->owner;
        if (ParamsOf(c) != c->params) {
            // Size, centre or trigger flag changed: rebuild it.
            Rigidbody::Impl* body = FindBody(col);
            Unbuild(c);
            Build(c, body, ParamsOf(c));
            if (body) RebuildCompound(body);
            continue;
        }
        if (col.transform().version() == c->version) continue;
        PlaceCollider(c);
    }
    if (structureDirty) ApplyStructure();
    for (std::size_t k = 0; k < joints.size(); ++k) SyncJoint(joints[k]);
}

void PhysicsWorld::WriteBack() {
    for (auto* b : bodies) {
        if (!b->body || !b->inWorld || b->kinematic || !b->body->isActive()) continue;
        const btTransform& tr = b->body->getWorldTransform();
        Transform& t = b->owner->transform();
        t.SetPosition(ToGlm(tr.getOrigin()));
        t.SetRotation(ToGlm(tr.getRotation()));
        b->version = t.version();
    }
}

Collider::Impl* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    switch (obj->getUserIndex()) {
        case kColliderObject:
            return static_cast<Collider::Impl*>(obj->getUserPointer());
        case kBodyObject: {
            auto* b = static_cast<Rigidbody::Impl*>(obj->getUserPointer());
            Collider::Impl* first = nullptr;
            for (Collider::Impl* c : b->colliders) {
                if (c->childIndex < 0) continue;
                if (c->childIndex == childIndex) return c;
                if (!first) first = c;
            }
            return first;
        }
        default:
            return nullptr;
    }
}

glm::vec3 PhysicsWorld::VelocityOf(const Collider::Impl* c) const {
    if (c->body && c->body->body) return ToGlm(c->body->body->getLinearVelocity());
    return glm::vec3(0);
}

void PhysicsWorld::FindContacts() {
    current.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        int deepest = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        Collider::Impl* c0 = ColliderOf(m->getBody0(), pt.m_index0);
        Collider::Impl* c1 = ColliderOf(m->getBody1(), pt.m_index1);
        if (!c0 || !c1 || c0 == c1 || !c0->live || !c1->live) continue;
        // Parts of one body never touch each other.
        if (c0->body && c0->body == c1->body) continue;
        if (c0->owner->gameObject().destroyed() || c1->owner->gameObject().destroyed()) continue;
        const bool swapped = c0->id > c1->id;
        Collider::Impl* a = swapped ? c1 : c0;
        Collider::Impl* b = swapped ? c0 : c1;
        const uint64_t key = (static_cast<uint64_t>(a->id) << 32) | b->id;
        current.push_back({key, a, b, m, deepest, pt.getDistance(), swapped});
    }
    std::sort(current.begin(), current.end(),
              [](const Pair& x, const Pair& y) { return x.key != y.key ? x.key < y.key : x.distance < y.distance; });

    // A pair starts touching when its surfaces meet, and stays touching while Bullet keeps contact points for it
    // (a little slack, so a resting contact does not flicker in and out).
    nextTouching.clear();
    contacts.clear();
    std::size_t j = 0;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const Pair& p = current[i];
        if (i > 0 && current[i - 1].key == p.key) continue;  // several manifolds of one pair: the deepest counts
        while (j < touching.size() && touching[j].key < p.key) ++j;
        const bool was = j < touching.size() && touching[j].key == p.key;
        if (!was && p.distance > 0) continue;
        nextTouching.push_back(p);
        if (was) continue;
        const btManifoldPoint& pt = p.manifold->getContactPoint(p.point);
        Contact ev;
        ev.a = p.a;
        ev.b = p.b;
        ev.trigger = p.a->params.trigger || p.b->params.trigger;
        ev.valid = true;
        ev.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from the manifold's second object to its first.
        const glm::vec3 n0 = ToGlm(pt.m_normalWorldOnB);
        ev.normal = p.swapped ? -n0 : n0;
        ev.velA = VelocityOf(p.a);
        ev.velB = VelocityOf(p.b);
        contacts.push_back(ev);
    }
    touching.swap(nextTouching);
}

void PhysicsWorld::DropContacts(const Collider::Impl* c) {
    std::erase_if(touching, [c](const Pair& p) { return p.a == c || p.b == c; });
    for (auto& ev : contacts)
        if (ev.a == c || ev.b == c) ev.valid = false;
}

void PhysicsWorld::DeliverSide(Contact& ev, bool sideB) {
    if (!ev.valid) return;
    Collider::Impl* self = sideB ? ev.b : ev.a;
    Collider::Impl* other = sideB ? ev.a : ev.b;
    // An object destroyed by an earlier call of this step (gone at the end of the frame) hears and causes no more.
    if (Gone(self) || Gone(other)) {
        ev.valid = false;
        return;
    }
    Collider& otherCollider = *other->owner;
    GameObject* targets[2] = {&self->owner->gameObject(), self->body ? &self->body->owner->gameObject() : nullptr};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    Collision info;
    if (!ev.trigger) {
        info.gameObject = &otherCollider.gameObject();
        info.collider = &otherCollider;
        info.rigidbody = other->body ? other->body->owner : nullptr;
        info.point = ev.point;
        info.normal = sideB ? -ev.normal : ev.normal;
        info.relativeVelocity = sideB ? ev.velA - ev.velB : ev.velB - ev.velA;
    }
    for (GameObject* go : targets) {
        if (!go) continue;
        const auto& comps = go->allComponents();
        // By index: a handler may add components to its object.
        for (std::size_t k = 0; k < comps.size(); ++k) {
            // A handler may hide, switch off or destroy either side; the remaining calls are dropped.
            if (!ev.valid || Gone(self) || Gone(other)) return;
            auto* b = dynamic_cast<Behaviour*>(comps[k].get());
            if (!b || b->destroyed() || !b->isActiveAndEnabled()) continue;
            if (ev.trigger) {
                b->OnTriggerEnter(otherCollider);
            } else {
                Collision copy = info;
                b->OnCollisionEnter(copy);
            }
        }
    }
}

void PhysicsWorld::Deliver() {
    if (contacts.empty()) return;
    delivering = true;
    for (std::size_t e = 0; e < contacts.size(); ++e) {
        DeliverSide(contacts[e], false);
        DeliverSide(contacts[e], true);
    }
    delivering = false;
    contacts.clear();
}

void PhysicsWorld::Sync() {
    if (!world) return;
    ApplyStructure();
    SyncAll(false);
}

void PhysicsWorld::FixedStep() {
    if (!world) return;
    ApplyStructure();
    SyncAll(true);
    world->stepSimulation(Time::fixedDeltaTime, 0);
    WriteBack();
    FindContacts();
    Deliver();
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

bool PhysicsWorld::Contains(const Collider::Impl* c, const btVector3& p) const {
    btTransform pose;
    if (c->object)
        pose = c->object->getWorldTransform();
    else if (c->body && c->body->body)
        pose = c->body->body->getWorldTransform() * c->childLocal;
    else
        return false;
    const glm::vec3 local = ToGlm(pose.invXform(p));
    constexpr float eps = 1e-4f;
    switch (c->params.kind) {
        case ShapeKind::Box:
            return glm::all(glm::lessThanEqual(glm::abs(local), c->half + eps));
        case ShapeKind::Sphere:
            return glm::length(local) <= c->radius + eps;
        case ShapeKind::Capsule: {
            glm::vec3 q = local;
            q[c->axis] -= std::clamp(q[c->axis], -c->halfHeight, c->halfHeight);
            return glm::length(q) <= c->radius + eps;
        }
    }
    return false;
}

namespace {
// Slab test of the segment from + (to - from) * t, t in [0, maxFraction], against a box.
bool SegmentTouchesBox(const btVector3& from, const btVector3& to, const btVector3& mn, const btVector3& mx,
                       btScalar maxFraction) {
    const btVector3 d = to - from;
    btScalar t0 = 0, t1 = maxFraction;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if (from[a] < mn[a] || from[a] > mx[a]) return false;
            continue;
        }
        const btScalar inv = 1 / d[a];
        btScalar n = (mn[a] - from[a]) * inv, f = (mx[a] - from[a]) * inv;
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                           bool hitTriggers, RaycastHit* hit) {
    if (!world) return false;
    Sync();
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    const glm::vec3 dir = direction / len;
    const float dist = std::isfinite(maxDistance) ? std::min(maxDistance, 1e6f) : kRayInfinity;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);

    struct Callback final : btCollisionWorld::RayResultCallback {
        const PhysicsWorld* self;
        btVector3 from, to;
        int layerMask;
        bool hitTriggers;
        Collider::Impl* best = nullptr;
        btVector3 normal{0, 0, 0};

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (proxy->m_collisionFilterGroup == 0) return false;  // hidden, or a body with no solid part
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!hitTriggers && !o->hasContactResponse()) return false;
            // The broadphase offers every object to the ray: skip those whose box the ray misses.
            return SegmentTouchesBox(from, to, proxy->m_aabbMin, proxy->m_aabbMax, m_closestHitFraction);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider::Impl* c = self->ColliderOf(r.m_collisionObject, child);
            if (!c || !c->live || c->parked) return m_closestHitFraction;
            if (!(layerMask & (1 << (c->owner->gameObject().layer & 31)))) return m_closestHitFraction;
            if (!hitTriggers && c->params.trigger) return m_closestHitFraction;
            // A ray that starts inside a collider does not hit it.
            if (self->Contains(c, from)) return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return m_closestHitFraction;
        }
    } cb;
    cb.self = this;
    cb.from = from;
    cb.to = to;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    world->rayTest(from, to, cb);
    if (!cb.best) return false;
    if (hit) {
        hit->collider = cb.best->owner;
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        hit->normal = glm::length(ToGlm(cb.normal)) > 0 ? glm::normalize(ToGlm(cb.normal)) : -dir;
    }
    return true;
}

std::size_t PhysicsWorld::ObjectCount() const {
    return world ? static_cast<std::size_t>(world->getNumCollisionObjects()) : 0;
}

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& rb) const {
    return rb.impl && rb.impl->inWorld ? rb.impl->body.get() : nullptr;
}

}  // namespace vx
