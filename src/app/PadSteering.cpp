#include "app/PadSteering.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "run/CarController.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"

namespace vx {

namespace {
// The pad's pointer on the touch areas, apart from the mouse, the fingers and the scripted ones.
constexpr int kPadPointer = 80;
}  // namespace

void PadSteering::Install() {
    if (!instance) GameObject::Create("PadSteering").AddComponent<PadSteering>();
}

void PadSteering::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    SceneManager::onSceneUnloading.push_back([](const std::string&) {
        if (instance) instance->SceneGone();
    });
}

void PadSteering::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PadSteering::SceneGone() {
    // The area goes with the scene; the pointer is let go so that the next race starts with nothing held.
    if (held != 0) EventSystem::PointerUp(kPadPointer, {0, 0});
    held = 0;
    area = nullptr;
}

void PadSteering::Hold(int direction) {
    if (direction == held) return;
    if (held != 0 && area) EventSystem::Up(*area, kPadPointer);
    held = 0;
    area = nullptr;
    if (direction == 0) return;
    area = GameObject::FindWithTag(direction < 0 ? "LeftButton" : "RightButton");
    if (area && EventSystem::Down(*area, kPadPointer)) held = direction;
}

void PadSteering::Update() {
    const bool pad = Input::gamepadConnected();
    GameManager* gm = GameManager::instance;
    if (padWas && !pad && gm && gm->isGameStarted && !gm->isPaused && gm->crashState == 0) gm->Pause();
    padWas = pad;
    CarControllerMobile* touch = CarControllerMobile::instance;
    const bool touchDrives = touch && CarController::EnabledOn(touch->gameObject()) == touch;
    if (!pad || !touchDrives || !gm || gm->isPaused) {
        Hold(0);
        return;
    }
    Hold(static_cast<int>(Input::GetAxisRaw("Horizontal")));
}

}  // namespace vx
