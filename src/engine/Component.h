#pragma once
#include <string_view>

namespace vx {

class GameObject;
class Transform;

// Anything attached to a GameObject. Components that take part in the frame are Behaviours; plain components
// (colliders, renderers, audio sources) only hold state that an engine subsystem reads.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    bool CompareTag(std::string_view tag) const;
    bool destroyed() const { return pendingDestroy; }
    template <class T>
    T* GetComponent() const;

    // Engine hooks. OnAttach: once, when the component's build finishes (active or not). For plain components also
    // OnActiveChanged when the owner becomes active/inactive in the hierarchy and OnDetach when the component is
    // destroyed, so that subsystems can register and unregister it.
    virtual void OnAttach() {}
    virtual void OnActiveChanged(bool /*active*/) {}
    virtual void OnDetach() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend void Destroy(Component&);
    GameObject* owner = nullptr;
    bool pendingDestroy = false;
    bool attached = false;
};

}  // namespace vx
