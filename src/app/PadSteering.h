#pragma once
#include "engine/Behaviour.h"

namespace vx {

class GameObject;

// A gamepad in a race driven by the touch areas: the left stick and the D-pad hold the left or right area as a
// thumb would (the keyboard controller reads them itself, as it reads the arrows). A pad lost while the race runs
// pauses it, as a lost focus does. Lives across scene loads; Install makes the one of the program.
class PadSteering : public Behaviour {
public:
    static inline PadSteering* instance = nullptr;
    static void Install();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Hold(int direction);
    void SceneGone();

    int held = 0;  // -1 left area, 1 right area, 0 none
    GameObject* area = nullptr;
    bool padWas = false;
};

}  // namespace vx
