/*
 * Switches a component on and off and starts its routines with the component as owner, which lets
 * the destructor stop those still running.
 */
#include "engine/Behaviour.h"

#include "engine/GameObject.h"

namespace vx {

Behaviour::~Behaviour() { RoutineScheduler::StopAll(this); }

bool Behaviour::isActiveAndEnabled() const { return enabledFlag && !destroyed() && gameObject().activeInHierarchy(); }

void Behaviour::SetEnabled(bool on) {
    if (enabledFlag == on) return;
    enabledFlag = on;
    // Before Awake or under an inactive object, only the flag changes.
    if (!gameObject().activeInHierarchy() || !awoken) return;
    if (on && !live) {
        live = true;
        OnEnable();
        // Start is queued only until it has run, so enabling again repeats OnEnable but not Start.
        if (!started) Scene::QueueStart(*this);
    } else if (!on && live) {
        // Disabling a component stops its updates; its routines go on until the object is deactivated.
        live = false;
        OnDisable();
    }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().activeInHierarchy() || destroyed()) return {};
    return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine c) { RoutineScheduler::Stop(c); }

void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

}  // namespace vx
