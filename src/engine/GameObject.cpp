/*
 * Builds scene objects, keeps their active state in step with the hierarchy, and handles lookup,
 * removal and moves between scenes. Attaching a component or activating an object hands components
 * to Scene::Wake; SetActive and a change of parent both go through UpdateHierarchyActive, which
 * lets ApplyActive walk the subtree only when the effective state changes. Destroy only marks
 * objects and flags their scene, so lookups must skip marked ones.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Log.h"

namespace vx {

Transform& Component::transform() const { return owner->transform(); }
bool Component::CompareTag(std::string_view t) const { return owner->CompareTag(t); }

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), xform(*this), ownerScene(&scene) {}

GameObject::~GameObject() = default;

// A parent's scene wins over the current build target, so a child starts in the same scene as its
// parent.
GameObject& GameObject::Create(std::string name, Transform* parent) {
    Scene& target = parent ? parent->gameObject().scene() : Scene::Target();
    return target.CreateObject(std::move(name), parent);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The owner is set before waking because the component reaches its object through it.
    c->owner = this;
    Component& ref = *c;
    components.push_back(std::move(c));
    if (auto* b = dynamic_cast<Behaviour*>(&ref)) Scene::RegisterBehaviour(*b);
    Scene::Wake(ref);
}

void GameObject::SetActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    UpdateHierarchyActive();
}

void GameObject::OnParentChanged() { UpdateHierarchyActive(); }

// An object is active only if its own flag and its parent's effective state both are: a child with
// selfActive true under an inactive parent gets false. SetActive there changes just the flag,
// which counts once the parent activates.
void GameObject::UpdateHierarchyActive() {
    const Transform* p = xform.parent();
    const bool now = selfActive && (!p || p->gameObject().hierarchyActive);
    if (now == hierarchyActive) return;
    ApplyActive(now);
}

// Activation runs top-down: a parent's components wake before its children's, and go to sleep after them
// (children first), as when a subtree is built and torn down.
void GameObject::ApplyActive(bool active) {
    hierarchyActive = active;
    if (active) {
        // Indexing with size() read each time stays valid if a woken component adds another and
        // the vector reallocates.
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (!c.pendingDestroy) Scene::Wake(c);
        }
        for (std::size_t i = 0; i < xform.childCount(); ++i) {
            GameObject& child = xform.GetChild(i).gameObject();
            if (child.selfActive && !child.hierarchyActive) child.ApplyActive(true);
        }
    } else {
        for (std::size_t i = 0; i < xform.childCount(); ++i) {
            GameObject& child = xform.GetChild(i).gameObject();
            if (child.hierarchyActive) child.ApplyActive(false);
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                if (b->live) {
                    // Cleared before the callback, so a nested deactivation from OnDisable cannot
                    // call it twice.
                    b->live = false;
                    b->OnDisable();
                }
                b->StopAllCoroutines();
            } else if (c.owner) {
                c.OnActiveChanged(false);
            }
        }
    }
}

GameObject* GameObject::Find(std::string_view n) {
    // The active scene is searched first, so its match wins over a persistent one of the same
    // name.
    for (Scene* s : {&Scene::Active(), &Scene::Persistent()})
        for (auto& go : s->objects())
            if (!go->pendingDestroy && go->hierarchyActive && go->name == n) return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (Scene* s : {&Scene::Active(), &Scene::Persistent()})
        for (auto& go : s->objects())
            if (!go->pendingDestroy && go->hierarchyActive && go->tag == t) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (Scene* s : {&Scene::Active(), &Scene::Persistent()})
        for (auto& go : s->objects())
            if (!go->pendingDestroy && go->hierarchyActive && go->tag == t) out.push_back(go.get());
    return out;
}

void Destroy(GameObject& go) {
    if (go.pendingDestroy) return;
    // Marking first makes repeated calls return at once; children stay linked and are marked in
    // turn.
    go.pendingDestroy = true;
    go.ownerScene->anyDestroyed = true;
    for (std::size_t i = 0; i < go.xform.childCount(); ++i) Destroy(go.xform.GetChild(i).gameObject());
}

void Destroy(Component& c) {
    if (c.pendingDestroy) return;
    c.pendingDestroy = true;
    c.gameObject().ownerScene->anyDestroyed = true;
}

void DontDestroyOnLoad(GameObject& go) {
    Transform* root = &go.transform();
    while (root->parent()) root = root->parent();
    GameObject& r = root->gameObject();
    if (r.ownerScene == &Scene::Persistent()) return;
    // Move the whole tree into the persistent scene.
    std::vector<GameObject*> tree;
    // A std::function, since the lambda has to call itself.
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        tree.push_back(&g);
        for (std::size_t i = 0; i < g.transform().childCount(); ++i) collect(g.transform().GetChild(i).gameObject());
    };
    collect(r);
    // Bound before the loop, because the first pass already repoints the root's ownerScene.
    Scene& from = *r.ownerScene;
    for (GameObject* g : tree) {
        auto owned = from.Release(*g);
        g->ownerScene = &Scene::Persistent();
        if (owned) Scene::Persistent().Adopt(std::move(owned));
    }
}

GameObject& Instantiate(const Template& t, Transform* parent) {
    Scene::BeginBuild();
    GameObject& go = t.build(parent);
    Scene::EndBuild();
    return go;
}

GameObject& Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    Scene::BeginBuild();
    GameObject& go = t.build(parent);
    // Placed before EndBuild, so components woken there already see the final position and
    // rotation.
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    Scene::EndBuild();
    return go;
}

}  // namespace vx
