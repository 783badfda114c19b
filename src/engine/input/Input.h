#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

enum class KeyCode {
    None,
    Escape,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    D,
    W,
    S,
    Space,
    Return,
    F1,
    F2,
    F11,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};  // screen pixels, bottom left origin
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1;
    float maximumPossiblePressure = 1;
};

// Keyboard, mouse, touch and gamepad state of the current frame. Escape (and a gamepad's back button) is the back
// key; arrows, A/D and a gamepad's left stick make the "Horizontal" axis. The window backend feeds it; headless
// runs and tests inject input through the same calls.
class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    // "Horizontal": -1 left .. 1 right, smoothed like a joystick; GetAxisRaw gives -1, 0 or 1.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    static int touchCount();
    static Touch GetTouch(int i);
    static glm::vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool anyKey();
    // Whether a gamepad is connected (set by the window backend).
    static bool gamepadConnected();

    // --- Fed by the backend or a script ---
    static void BeginFrame();  // clears the down/up edges of the previous frame
    static void SetKey(KeyCode k, bool down);
    static void SetMouse(glm::vec2 position, bool leftDown);
    static void SetTouch(const Touch& t);
    static void RemoveTouch(int fingerId);
    static void SetGamepadAxis(float x);
    static void SetGamepadConnected(bool connected);
    // Lets go of every key, button and touch (focus lost): nothing stays held while the window is away.
    static void ReleaseAll();
    // A scripted axis value overrides the keys until cleared.
    static void SetAxisOverride(std::optional<float> value);
    static void Reset();
    // The whole input state as bytes, and back (a replay starts with the keys its recorded run held). LoadState
    // returns false for bytes of another size and keeps the state.
    static std::string SaveState();
    static bool LoadState(const std::string& bytes);
};

}  // namespace vx
