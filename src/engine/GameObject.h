#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace vx {

class Scene;

// An object of a scene: a name, a tag, an active flag, a Transform and components. Objects are owned by their
// scene; create them with GameObject::Create (or a Template) and remove them with Destroy, which takes effect at the
// end of the frame.
class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // A new object in the scene being built, or else the active scene. Its components wake up when the current
    // build finishes (scene builders and templates), or at once when no build is running.
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }
    Scene& scene() const { return *ownerScene; }

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyed() const { return pendingDestroy; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (std::size_t i = 0; i < xform.childCount(); ++i)
            if (T* t = xform.GetChild(i).gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy) out.push_back(t);
        for (std::size_t i = 0; i < xform.childCount(); ++i)
            xform.GetChild(i).gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components; }

    // Finds an active object by name or tag in the active scene and in the objects that survive scene loads.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

private:
    friend class Transform;
    friend class Scene;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);
    friend void DontDestroyOnLoad(GameObject&);

    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void UpdateHierarchyActive();
    void ApplyActive(bool active);

    Transform xform;
    Scene* ownerScene;
    std::vector<std::unique_ptr<Component>> components;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool pendingDestroy = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

// Removes an object (with its children) or a component at the end of the frame.
void Destroy(GameObject& go);
void Destroy(Component& c);
// Keeps an object (a root) alive across scene loads.
void DontDestroyOnLoad(GameObject& go);

// A template: an object tree kept out of the scene, given as the function that builds it. Instantiate builds a
// fresh copy under `parent` and wakes its components once the whole copy exists, so builders can wire references
// between the copy's own objects.
struct Template {
    std::string name;
    std::function<GameObject&(Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

// Finds the first live component of a type in the active scene (and the objects that survive loads).
template <class T>
T* FindObjectOfType();

}  // namespace vx

#include "engine/Scene.h"

namespace vx {
template <class T>
T* FindObjectOfType() {
    return Scene::FindComponent<T>();
}
}  // namespace vx
