#pragma once

namespace vx {

// The game's buttons as the keys and the gamepad reach them: which button of a screen the focus starts on, which
// ones the keys leave alone, and the garage carousel's arrows on the left and right keys. Install makes the one
// focus navigator of the program (and the gamepad's steering of the touch areas, PadSteering).
class FocusPlan {
public:
    static void Install();
};

}  // namespace vx
