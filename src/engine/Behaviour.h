#pragma once
#include "engine/Component.h"
#include "engine/Routine.h"

namespace vx {

class Collider;
struct Collision;

// A component with the engine's life cycle. Within a frame: input; zero or more fixed steps (each: FixedUpdate,
// physics step, contact calls); Update; routines resume; LateUpdate; render. Awake and OnEnable run when the object
// first becomes active (for built scenes and templates: after the whole tree is built), Start before the first
// FixedUpdate or Update of the component.
class Behaviour : public Component {
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool on);
    // True while the component is enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started; }

    // Runs the routine at once up to its first wait; it then lives until it ends, is stopped, or this component is
    // disabled, deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();

    ~Behaviour() override;

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool live = false;  // OnEnable was called and OnDisable not yet
    // Where the scene's update list and start queue hold this behaviour, so that retiring it costs no search.
    std::size_t listSlot = static_cast<std::size_t>(-1);
    std::size_t startSlot = static_cast<std::size_t>(-1);
};

}  // namespace vx
