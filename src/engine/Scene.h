#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vx {

class GameObject;
class Behaviour;
class Component;
class Transform;

// The objects of one loaded scene. Two scenes are live at any time: the active one, replaced by every scene load,
// and the persistent one that holds objects marked with DontDestroyOnLoad.
class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) { doomedScratch.reserve(64); }
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;

    static Scene& Active();
    static Scene& Persistent();
    // Where GameObject::Create puts new objects: the scene being built, else the active scene.
    static Scene& Target();

    GameObject& CreateObject(std::string name, Transform* parent);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return owned; }
    std::size_t ObjectCount() const { return owned.size(); }

    template <class T>
    static T* FindComponent();

    // --- Used by the engine ---
    // While a build scope is open, new components wait; when the outermost scope closes they wake in creation order.
    static void BeginBuild();
    static void EndBuild();
    static bool Building();
    static void Wake(Component& c);
    static void RegisterBehaviour(Behaviour& b);
    static void QueueStart(Behaviour& b);
    void RunPendingStarts();
    std::vector<Behaviour*>& behaviours() { return behaviourList; }
    // Removes what Destroy marked; returns the number of objects removed.
    std::size_t CollectDestroyed();
    // Tears every object down with their OnDisable and OnDestroy calls.
    void UnloadAll();
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject& go);

    static void SetActive(std::unique_ptr<Scene> scene);
    static std::unique_ptr<Scene> TakeActive();
    static void ResetAll();

private:
    // Puts a behaviour at the end of the update list or the start queue.
    void List(Behaviour& b);
    void Queue(Behaviour& b);
    // Drops the update list's emptied slots, keeping the order.
    void Relist();
    // The one way a component leaves: its disable and destroy hooks (a behaviour's routines stop, and it leaves the
    // update list and start queue), or its detach.
    void Retire(GameObject& go, Component& c);

    std::vector<std::unique_ptr<GameObject>> owned;
    std::vector<Behaviour*> behaviourList;
    std::vector<Behaviour*> pendingStart;
    std::vector<GameObject*> doomedScratch;
    bool anyDestroyed = false;
    friend class GameObject;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);
};

}  // namespace vx

#include "engine/GameObject.h"

namespace vx {
template <class T>
T* Scene::FindComponent() {
    for (Scene* s : {&Active(), &Persistent()})
        for (auto& go : s->owned)
            if (!go->destroyed() && go->activeInHierarchy())
                if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}
}  // namespace vx
