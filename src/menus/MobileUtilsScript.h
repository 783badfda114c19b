#pragma once
#include <string>

#include "engine/Behaviour.h"

namespace vx {

class Text;

// The on-screen frames-per-second meter: every `frequency` seconds (game time) it shows "FPS: 60", the frames
// drawn over the real seconds that passed, rounded to the nearest whole number (halves to even). One meter lives
// for the whole program over every screen; it is shown by the settings' switch ("ShowFps") or --fps.
class MobileUtilsScript : public Behaviour {
public:
    static inline MobileUtilsScript* instance = nullptr;

    Text* fpsText = nullptr;
    float frequency = 1;
    // The last text shown.
    std::string fps;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    Routine FPS();

    // Shows or hides the meter (the object it lives on).
    static void Show(bool shown);
    static bool Shown();
    // "FPS: {0}" for `frames` over `seconds`, into `out`.
    static void Format(std::string& out, uint64_t frames, double seconds);
};

}  // namespace vx
