#pragma once
#include <cstdint>
#include <string_view>

namespace vx {

// One piece of outside input, as the window backend or a test script hands it over. Plain data of a fixed size,
// so that a recording can keep thousands of them without allocating.
struct InputEvent {
    enum class Kind : uint8_t {
        Key,          // code: KeyCode, down
        MouseMove,    // x, y
        MouseButton,  // x, y, down (the left button)
        FingerDown,   // pointer (1..10), x, y, pressure
        FingerMove,
        FingerUp,
        StickX,        // value: the left stick's sideways position, -1 .. 1
        PadConnected,  // down: connected or lost
        Focus,         // down: the application lost focus (true) or regained it
        Resize,        // x, y: the drawable's new size in pixels
        Fullscreen,    // the player asked to toggle fullscreen (F11, Alt+Enter)
        Quit,          // the window was closed
        ScriptTap,     // name: the object a script taps, presses, releases or drags (value: canvas units)
        ScriptDown,
        ScriptUp,
        ScriptDrag,
        AxisOverride,  // value, or down == false to hand the axis back to the keys
        AdvanceClock,  // value: seconds the local wall clock moves on
    };
    Kind kind = Kind::Key;
    bool down = false;
    uint8_t code = 0;
    int16_t pointer = 0;
    float x = 0, y = 0;
    float pressure = 1;
    double value = 0;
    // ScriptTap .. ScriptDrag: the object's name; the text must outlive the call (the script keeps it).
    std::string_view name;
};

// The one way outside input reaches Input, the EventSystem and the components: the window backend and the test
// script send every event here. A recorder may watch the events, and a playback may take the place of the
// backend's own events (the filter sees each one first and decides whether it is applied).
class InputFeed {
public:
    static void Send(const InputEvent& e);
    // Applies an event without asking the filter or telling the observer (playback of a recorded event).
    static void Apply(const InputEvent& e);

    // Sees every event that is applied through Send, just before it is.
    static inline void (*observer)(const InputEvent&) = nullptr;
    // Asked first about every event of Send; false drops it.
    static inline bool (*filter)(const InputEvent&) = nullptr;

    // Whether the application is paused by a focus loss (as the last Focus event said).
    static bool focusLost();
    // Forgets the focus state (a new window or a new run).
    static void Reset();
};

}  // namespace vx
