#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/input/Input.h"

namespace vx {

class Button;
class GameObject;
class RectTransform;

// Menus without a pointer: the arrow keys (a gamepad's D-pad) move a visible focus between the buttons a screen
// shows, Enter (the pad's A) presses the focused one. Buttons count when they can be pressed and are the topmost
// thing at their centre, so a dialog's buttons are the only ones while it covers its screen. The focus starts on the
// screen's main button (the first of `preferred` shown, else the first in reading order) and moves to the nearest
// button in the arrow's direction, else to the next or previous one in reading order. Enter with no focus shown
// presses the main button. The pointer hides the focus again. One navigator serves every screen; it lives across
// scene loads.
class FocusNavigator : public Behaviour {
public:
    static inline FocusNavigator* instance = nullptr;

    struct Plan {
        std::vector<std::string> preferred;  // main buttons, by object name, most important first
        std::vector<std::string> skipped;    // buttons the keys never reach (ones with a key of their own)
        // Arrow keys that press a button of that name instead of moving the focus, while it is shown (a
        // carousel's arrows).
        struct Shortcut {
            KeyCode key;
            std::string button;
        };
        std::vector<Shortcut> shortcuts;
    };
    Plan plan;

    // The button that has the focus while it is shown, else null.
    const Button* focused() const { return shown ? focus : nullptr; }
    // The object name of the focused button, empty when none is shown (the headless summary).
    std::string_view focusedName() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Gather();
    bool Live(const Button* b) const;
    Button* Preferred() const;
    Button* Step(KeyCode key) const;
    void Show(Button* b);
    void Hide();
    void PlaceRing();

    std::vector<Button*> candidates;
    Button* focus = nullptr;
    bool shown = false;
    GameObject* ring = nullptr;  // four bars on the navigator's own canvas
    RectTransform* ringRect = nullptr;
    glm::vec2 lastMouse{0};
};

}  // namespace vx
