#pragma once
#include "engine/Behaviour.h"

namespace vx {

class Canvas;

// Keeps the whole reference canvas of a screen on the window, whatever its shape: a window narrower than the
// reference matches its width, a wider one (landscape) its height, so the extra room goes to the longer side and
// nothing laid out on the 1080 x 1920 reference is ever cut off.
class CanvasFit : public Behaviour {
public:
    Canvas* canvas = nullptr;

    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

}  // namespace vx
