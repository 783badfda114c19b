#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace vx {

// Timed input for headless runs and end-to-end tests. Each line is "FRAME COMMAND ARGS"; '#' starts a comment.
//   tap NAME | down NAME | up NAME     pointer on the widget whose object has that name
//   drag NAME DX                       a pointer drag on that widget, DX canvas units sideways (negative: left)
//   key NAME                           a key pressed for one frame: escape, enter, left, right, up, down, space,
//                                      a, d, or f11 (fullscreen)
//   pad BUTTON                         a gamepad button pressed for one frame: a, b, start, back, dpad-left,
//                                      dpad-right, dpad-up, dpad-down; `pad connect` / `pad disconnect`
//   pad-axis VALUE                     the gamepad's left stick sideways (-1 .. 1)
//   axis VALUE | axis none             the horizontal axis (-1 .. 1), or back to the keys
//   pause-app | resume-app             the application loses or regains focus
//   advance-clock SECONDS              moves the local wall clock on (or back, when negative)
//   quit                               stop the run
// Commands of frame N run just before frame N (frames count from 1).
class InputScript {
public:
    struct Command {
        uint64_t frame;
        enum class Kind { Tap, Down, Up, Drag, Key, Pad, PadAxis, Axis, PauseApp, ResumeApp, AdvanceClock, Quit } kind;
        std::string name;
        std::optional<float> value;
        double seconds = 0;
        int line;
    };

    // A script is a regular file of at most this size.
    static constexpr std::size_t kMaxBytes = 4u << 20;

    // Parses a script; on a bad line returns the one-line error.
    static std::optional<std::string> Parse(const std::string& text, InputScript& out);
    static std::optional<std::string> Load(const std::filesystem::path& file, InputScript& out);

    // Runs the commands due before `frame`. Returns false when a command asked to quit.
    bool RunDue(uint64_t frame);
    const std::vector<Command>& commands() const { return list; }

private:
    std::vector<Command> list;
    std::size_t next = 0;
    void Press(KeyCode k);
    std::vector<KeyCode> keysToRelease;
};

}  // namespace vx
