/*
 * Clones the visible mesh hierarchy of a car into a separate inactive object, then poses and
 * activates that object on demand. Build hands each shown child to the recursive Copy; Show needs
 * just the object Build returned and the car's current transform, and creates nothing.
 */
#include "run/CarWreck.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace vx {

namespace {

// Mirrors one object of the car: its placement and its mesh; then its shown children.
void Copy(const GameObject& from, Transform& parent, const GameObject* leaveOut) {
    auto& to = GameObject::Create(from.name, &parent);
    const Transform& t = from.transform();
    to.transform().SetLocalPosition(t.localPosition());
    to.transform().SetLocalRotation(t.localRotation());
    to.transform().SetLocalScale(t.localScale());
    // An object without a mesh is still created, because its transform places the children below
    // it.
    if (const auto* r = from.GetComponent<MeshRenderer>(); r && r->mesh) {
        auto& copy = to.AddComponent<MeshRenderer>();
        copy.mesh = r->mesh;
        copy.material = r->material;
        copy.castShadows = r->castShadows;
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i).gameObject();
        // Skipping a child drops its whole subtree.
        if (&child != leaveOut && child.activeSelf()) Copy(child, to.transform(), leaveOut);
    }
}

}  // namespace

GameObject& CarWreck::Build(const GameObject& car, const GameObject* leaveOut) {
    auto& wreck = GameObject::Create("CarWreck");
    const Transform& t = car.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i).gameObject();
        if (&child != leaveOut && child.activeSelf()) Copy(child, wreck.transform(), leaveOut);
    }
    // Children carry only local poses, so the root needs the car's scale; Show sets position and
    // rotation.
    wreck.transform().SetLocalScale(t.localScale());
    wreck.SetActive(false);
    return wreck;
}

void CarWreck::Show(GameObject& wreck, const Transform& car, float side) {
    // Spun a quarter of the way round by the hit and resting on one side's wheels.
    const float s = side > 0 ? 1.f : -1.f;
    // Only the sign counts: side 2 gives yaw 28 and roll -7 degrees, while 0 or less gives -28 and
    // 7.
    const glm::quat knock = glm::angleAxis(glm::radians(28.f * s), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(-7.f * s), glm::vec3(0, 0, 1));
    wreck.transform().SetPosition(car.position());
    // Multiplying on the right applies the knock in the car's own axes.
    wreck.transform().SetRotation(car.rotation() * knock);
    wreck.SetActive(true);
}

}  // namespace vx
