#include "scenes/DemoScene.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace vx {

namespace {
// Spins its object so that a headless run has something that changes every frame.
class Spinner : public Behaviour {
public:
    float degreesPerSecond = 45;
    void Update() override { transform().Rotate({0, degreesPerSecond * Time::deltaTime, 0}); }
};
}  // namespace

void BuildDemoScene(Scene&) {
    auto& cube = GameObject::Create("Cube");
    cube.AddComponent<Spinner>();
}

}  // namespace vx
