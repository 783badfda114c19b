#pragma once
// Shared set-up of the physics tests: an engine with a fixed 0.02 s frame, a fresh physics world, and a few
// builders for the kinds of objects the game uses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

namespace vx::test {

// Records the contact calls its object hears.
class ContactProbe : public Behaviour {
public:
    int triggers = 0;
    int collisions = 0;
    std::vector<std::string> others;
    Collision lastCollision;
    std::function<void(Collider&)> onTrigger;
    std::function<void(Collision&)> onCollision;

    void OnTriggerEnter(Collider& other) override {
        ++triggers;
        others.push_back(other.gameObject().name);
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(Collision& c) override {
        ++collisions;
        lastCollision = c;
        others.push_back(c.gameObject ? c.gameObject->name : "?");
        if (onCollision) onCollision(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(std::make_unique<FixedStepClock>(0.02));
        Physics::gravity = {0, -9.81f, 0};
        Physics::queriesHitTriggers = true;
        Physics::Init();
    }
    void TearDown() override {
        Engine::Shutdown();
        Physics::Shutdown();
        Physics::gravity = {0, -9.81f, 0};
        Physics::queriesHitTriggers = true;
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Frame();
    }

    static GameObject& Object(const std::string& name, glm::vec3 pos, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.transform().SetPosition(pos);
        return go;
    }

    static BoxCollider& AddBox(GameObject& go, glm::vec3 size, bool trigger) {
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }

    // The player car as the game builds it: a kinematic body with a trigger volume.
    static GameObject& Car(glm::vec3 pos = {0, 0, 0}, glm::vec3 size = {2, 1, 4}) {
        GameObject& car = Object("Car", pos);
        auto& rb = car.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        AddBox(car, size, true);
        return car;
    }
};

}  // namespace vx::test
