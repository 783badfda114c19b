/*
 * Owns the objects of the active and persistent scenes and takes their components through waking,
 * starting and removal. Wake attaches and enables a component, or parks it in a list shared by
 * both scenes while a build is open; EndBuild then wakes the parked ones. Newly enabled behaviours
 * wait in their scene's start queue for RunPendingStarts. Destroyed objects are only marked at
 * first: CollectDestroyed later runs their hooks through Retire and frees them. Each behaviour
 * remembers its index in both lists, so leaving one means blanking a slot instead of searching.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace vx {

namespace {
std::unique_ptr<Scene> activeScene = std::make_unique<Scene>("");
std::unique_ptr<Scene> persistentScene = std::make_unique<Scene>("DontDestroyOnLoad");
Scene* buildTarget = nullptr;
int buildDepth = 0;
std::vector<Component*> pendingWake;
}  // namespace

Scene::~Scene() = default;

Scene& Scene::Active() { return *activeScene; }
Scene& Scene::Persistent() { return *persistentScene; }
Scene& Scene::Target() { return buildTarget ? *buildTarget : *activeScene; }

// Replacing the pointer frees the old scene without passing its components through Retire, so
// SceneManager::LoadNow calls UnloadAll first.
void Scene::SetActive(std::unique_ptr<Scene> scene) {
    activeScene = std::move(scene);
    buildTarget = nullptr;
}
std::unique_ptr<Scene> Scene::TakeActive() {
    auto s = std::move(activeScene);
    // An empty scene steps in at once, because Active() dereferences the pointer without a test.
    activeScene = std::make_unique<Scene>("");
    return s;
}

void Scene::ResetAll() {
    // Both scenes are emptied before either is replaced, so hooks that run here can still reach
    // Active() and Persistent().
    activeScene->UnloadAll();
    persistentScene->UnloadAll();
    activeScene = std::make_unique<Scene>("");
    persistentScene = std::make_unique<Scene>("DontDestroyOnLoad");
    pendingWake.clear();
    buildDepth = 0;
    buildTarget = nullptr;
}

GameObject& Scene::CreateObject(std::string n, Transform* parent) {
    owned.push_back(std::make_unique<GameObject>(*this, std::move(n)));
    GameObject& go = *owned.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

void Scene::BeginBuild() { ++buildDepth; }

void Scene::EndBuild() {
    if (--buildDepth > 0) return;
    // An unmatched call would leave -1 here and make the next BeginBuild count to 0, which reads
    // as no build at all.
    buildDepth = 0;
    // Wake in creation order; waking may create more objects, which then wake at once.
    std::vector<Component*> wake;
    // The swap empties the shared list first: if a hook opens a build of its own, its components
    // go into a fresh list and not into the one being walked.
    wake.swap(pendingWake);
    for (Component* c : wake)
        if (!c->pendingDestroy) Wake(*c);
}

bool Scene::Building() { return buildDepth > 0; }

void Scene::Wake(Component& c) {
    if (buildDepth > 0) {
        pendingWake.push_back(&c);
        return;
    }
    GameObject& go = c.gameObject();
    // OnAttach runs once the component's fields are set, whether or not the object is active, so components can
    // build their pools before the run needs them.
    if (!c.attached) {
        // This flag, like awoken and live below, is set before its hook is called, so a hook that
        // leads back into Wake does not run twice.
        c.attached = true;
        c.OnAttach();
    }
    // On an inactive object a component gets no further than OnAttach. The flags record how far it
    // came, and a later Wake carries on from there.
    if (!go.activeInHierarchy()) return;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (!b->awoken) {
            b->awoken = true;
            b->Awake();
        }
        // Awake may have disabled the behaviour, deactivated its object or destroyed it, so
        // everything is tested again after it.
        if (b->enabledFlag && !b->live && go.activeInHierarchy() && !b->pendingDestroy) {
            b->live = true;
            b->OnEnable();
            if (!b->started) QueueStart(*b);
        }
    } else {
        c.OnActiveChanged(true);
    }
}

void Scene::RegisterBehaviour(Behaviour& b) { b.gameObject().scene().List(b); }

void Scene::QueueStart(Behaviour& b) { b.gameObject().scene().Queue(b); }

void Scene::List(Behaviour& b) {
    b.listSlot = behaviourList.size();
    behaviourList.push_back(&b);
}

void Scene::Queue(Behaviour& b) {
    b.startSlot = pendingStart.size();
    pendingStart.push_back(&b);
}

void Scene::Relist() {
    std::erase(behaviourList, nullptr);
    // Retire and Release trust listSlot, so it must follow each shift: when [A, null, C] becomes
    // [A, C], the slot of C goes from 2 to 1.
    for (std::size_t i = 0; i < behaviourList.size(); ++i) behaviourList[i]->listSlot = i;
}

void Scene::Retire(GameObject& go, Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->live) {
            b->live = false;
            b->OnDisable();
        }
        b->StopAllCoroutines();
        // A behaviour whose object was never active has not had Awake, and so gets no OnDestroy
        // either.
        if (b->awoken) b->OnDestroy();
        // Out of the update list and the start queue in one step each: the slots say where it is (the lists are
        // compacted once the frame's removals are done).
        if (b->listSlot < behaviourList.size() && behaviourList[b->listSlot] == b) behaviourList[b->listSlot] = nullptr;
        if (b->startSlot < pendingStart.size() && pendingStart[b->startSlot] == b) pendingStart[b->startSlot] = nullptr;
    } else if (c.attached) {
        if (go.activeInHierarchy()) c.OnActiveChanged(false);
        c.OnDetach();
    }
}

void Scene::RunPendingStarts() {
    // Starts may enable further components; those start in the same pass.
    for (std::size_t i = 0; i < pendingStart.size(); ++i) {
        // Fetched by index on every turn, since a Start that queues another behaviour may
        // reallocate the vector.
        Behaviour* b = pendingStart[i];
        if (!b) continue;
        // The highest size_t lies beyond any queue, so Retire and Release see that this behaviour
        // is no longer queued.
        b->startSlot = static_cast<std::size_t>(-1);
        // A behaviour that was disabled while it waited is dropped here unstarted; Wake queues it
        // again when it next enables it.
        if (b->started || b->pendingDestroy || !b->isActiveAndEnabled()) continue;
        b->started = true;
        b->Start();
    }
    pendingStart.clear();
}

std::size_t Scene::CollectDestroyed() {
    if (!anyDestroyed) return 0;
    anyDestroyed = false;
    std::size_t removed = 0;
    // Components destroyed on their own.
    for (auto& go : owned) {
        auto& comps = go->components;
        if (go->pendingDestroy) continue;
        bool any = false;
        for (auto& c : comps) {
            if (!c->pendingDestroy) continue;
            any = true;
            Retire(*go, *c);
        }
        if (any) std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->pendingDestroy; });
    }
    // Whole objects: disable and destroy hooks first, then free, children before parents.
    // Reused between frames: an object destroyed mid-run costs no allocation here.
    std::vector<GameObject*>& doomed = doomedScratch;
    doomed.clear();
    for (auto& go : owned)
        if (go->pendingDestroy) doomed.push_back(go.get());
    // The hooks of all doomed objects run before any link is cut or memory freed, so a hook can
    // still reach its parent, its children and the other doomed objects.
    for (GameObject* go : doomed)
        for (auto& c : go->components) Retire(*go, *c);
    for (GameObject* go : doomed) {
        // Detach from a surviving parent; children are all doomed too.
        Transform* p = go->transform().parent();
        // A surviving parent would otherwise keep a pointer to a freed transform.
        if (p && !p->gameObject().pendingDestroy) std::erase(p->children, &go->transform());
        go->xform.parentT = nullptr;
        go->xform.children.clear();
    }
    removed = doomed.size();
    std::erase_if(owned, [](const std::unique_ptr<GameObject>& g) { return g->pendingDestroy; });
    Relist();
    return removed;
}

void Scene::UnloadAll() {
    for (auto& go : owned) Destroy(*go);
    anyDestroyed = true;
    CollectDestroyed();
    // An object that a hook created during the teardown carries no mark and is still here; it goes
    // now, along with the lists that could point to it.
    owned.clear();
    behaviourList.clear();
    pendingStart.clear();
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    for (auto& c : go->components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            List(*b);
            // A behaviour that was enabled but not yet started lost its place in the old scene's
            // queue, so it is queued again or its Start would never come.
            if (b->live && !b->started) Queue(*b);
        }
    owned.push_back(std::move(go));
}

// Hands an object over without running any hooks, or returns null when this scene does not own it.
// Its children stay owned here. Emptied start slots remain as nulls, which RunPendingStarts skips.
std::unique_ptr<GameObject> Scene::Release(GameObject& go) {
    auto it = std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == &go; });
    if (it == owned.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    owned.erase(it);
    for (auto& c : out->components)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (b->listSlot < behaviourList.size() && behaviourList[b->listSlot] == b)
                behaviourList[b->listSlot] = nullptr;
            if (b->startSlot < pendingStart.size() && pendingStart[b->startSlot] == b)
                pendingStart[b->startSlot] = nullptr;
        }
    Relist();
    return out;
}

}  // namespace vx
