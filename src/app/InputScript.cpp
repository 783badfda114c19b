/*
 * Turns a text script into a list of commands sorted by frame, and plays them back as input events
 * while the program runs. Load checks and reads the file and hands its text to Parse, which
 * refuses the script at the first bad line and reports that line's number. RunDue is then called
 * with a rising frame number: it first releases the keys pressed by the call before, then sends
 * every command that has come due. Parse checks key and button names against the same tables
 * RunDue looks them up in, so playback needs no error path.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"

namespace vx {

namespace {

// The keys a script may press, by the names `key` takes, and the gamepad buttons `pad` takes (as the window backend
// maps them: A and start are Enter, B and back are Escape, the D-pad is the arrows).
struct NamedKey {
    std::string_view name;
    KeyCode key;
};
constexpr NamedKey kKeys[] = {{"escape", KeyCode::Escape},    {"enter", KeyCode::Return}, {"left", KeyCode::LeftArrow},
                              {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},   {"down", KeyCode::DownArrow},
                              {"space", KeyCode::Space},      {"a", KeyCode::A},          {"d", KeyCode::D},
                              {"f11", KeyCode::F11}};
// Error messages print this list, so a key added to the table has to be added here too.
constexpr const char* kKeyNames = "escape, enter, left, right, up, down, space, a, d, f11";
constexpr NamedKey kPadButtons[] = {
    {"a", KeyCode::Return},        {"start", KeyCode::Return},        {"b", KeyCode::Escape},
    {"back", KeyCode::Escape},     {"dpad-left", KeyCode::LeftArrow}, {"dpad-right", KeyCode::RightArrow},
    {"dpad-up", KeyCode::UpArrow}, {"dpad-down", KeyCode::DownArrow}};
constexpr const char* kPadNames = "a, b, start, back, dpad-left, dpad-right, dpad-up, dpad-down";

// The match is exact and case-sensitive: "Enter" finds nothing.
template <std::size_t N>
std::optional<KeyCode> Named(const NamedKey (&table)[N], std::string_view name) {
    for (const NamedKey& k : table)
        if (k.name == name) return k.key;
    return std::nullopt;
}
std::optional<KeyCode> KeyNamed(std::string_view name) { return Named(kKeys, name); }
std::optional<KeyCode> PadButtonNamed(std::string_view name) { return Named(kPadButtons, name); }

// The event carries the key in one byte, so the key codes used here must fit in 8 bits.
InputEvent KeyEvent(KeyCode k, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.code = static_cast<uint8_t>(k);
    e.down = down;
    return e;
}

}  // namespace

std::optional<std::string> InputScript::Load(const std::filesystem::path& file, InputScript& out) {
    const std::string name = Printable(file.string());
    // Only a regular file: a directory would read as an empty script, /dev/zero or a pipe would never end.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return "cannot read script " + name + ": there is no such file";
    if (!std::filesystem::is_regular_file(status)) return "cannot read script " + name + ": it is not a regular file";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read script " + name;
    // Read one byte past the limit, so that a file that grows while it is read is caught as well.
    std::string text(kMaxBytes + 1, '\0');
    // A file shorter than the buffer sets the stream's fail bit, which is the normal case here.
    // Hence only bad() counts as an error, and gcount() tells how much text arrived.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return "cannot read script " + name;
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes)
        return "script " + name + " is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
    if (auto err = Parse(text, out)) return name + ": " + *err;
    return std::nullopt;
}

std::optional<std::string> InputScript::Parse(const std::string& text, InputScript& out) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Clearing the list and the cursor lets one object be loaded again. After an error the list
    // still holds the commands before the bad line, not yet sorted, so the result must be checked
    // before playback.
    out.list.clear();
    out.next = 0;
    out.keysToRelease.reserve(8);
    while (std::getline(in, line)) {
        ++number;
        // The cut is made at the first '#' anywhere in the line, so an object name cannot contain
        // one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameWord, cmd;
        if (!(words >> frameWord)) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        Command c{};
        c.line = number;
        // The whole word has to be consumed: "12x" converts to 12 but stops before the x, and is
        // refused.
        auto r = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), c.frame);
        if (r.ec != std::errc() || r.ptr != frameWord.data() + frameWord.size())
            return where + "'" + Printable(frameWord) + "' is not a frame number";
        if (!(words >> cmd)) return where + "a command must follow the frame number";
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(" \t"));
        // The '\r' goes as well, so scripts with Windows line ends parse alike. For a blank rest,
        // find_last_not_of gives npos, and npos + 1 wraps to 0, which erases everything.
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        using K = Command::Kind;
        if (cmd == "tap" || cmd == "down" || cmd == "up") {
            if (rest.empty()) return where + cmd + " needs an object name";
            c.kind = cmd == "tap" ? K::Tap : cmd == "down" ? K::Down : K::Up;
            c.name = rest;
        } else if (cmd == "drag") {
            // The distance is the last word; the name is everything before it.
            const auto space = rest.find_last_of(" \t");
            const std::string dx = space == std::string::npos ? "" : rest.substr(space + 1);
            float v = 0;
            auto rr = std::from_chars(dx.data(), dx.data() + dx.size(), v);
            // from_chars accepts "inf" and "nan", so the finite test is needed besides the
            // full-word test.
            if (dx.empty() || rr.ec != std::errc() || rr.ptr != dx.data() + dx.size() || !std::isfinite(v))
                return where + "drag needs an object name and a distance, like: drag carousel -600";
            c.kind = K::Drag;
            // Searching back from the blank skips a whole run of them: "my button  -600" gives the
            // name "my button" and the distance -600. The name cannot be empty, since rest was
            // trimmed at the front and a blank was found.
            c.name = rest.substr(0, rest.find_last_not_of(" \t", space) + 1);
            c.value = v;
        } else if (cmd == "key") {
            if (!KeyNamed(rest)) return where + "unknown key '" + Printable(rest) + "' (known: " + kKeyNames + ")";
            c.kind = K::Key;
            c.name = rest;
        } else if (cmd == "pad") {
            if (rest != "connect" && rest != "disconnect" && !PadButtonNamed(rest))
                return where + "unknown pad button '" + Printable(rest) + "' (known: " + kPadNames +
                       ", or connect, disconnect)";
            c.kind = K::Pad;
            c.name = rest;
        } else if (cmd == "pad-axis") {
            float v = 0;
            auto rr = std::from_chars(rest.data(), rest.data() + rest.size(), v);
            if (rr.ec != std::errc() || rr.ptr != rest.data() + rest.size() || !(v >= -1 && v <= 1))
                return where + "pad-axis needs a value from -1 to 1";
            c.kind = K::PadAxis;
            c.value = v;
        } else if (cmd == "axis") {
            c.kind = K::Axis;
            // "none" leaves the value unset, which differs from 0: RunDue sends "axis 0" as an
            // override holding 0, and "axis none" with down false.
            if (rest != "none") {
                float v = 0;
                auto rr = std::from_chars(rest.data(), rest.data() + rest.size(), v);
                // Written this way round, "nan" fails the range test as well.
                if (rr.ec != std::errc() || rr.ptr != rest.data() + rest.size() || !(v >= -1 && v <= 1))
                    return where + "axis needs a value from -1 to 1, or none";
                c.value = v;
            }
        } else if (cmd == "advance-clock") {
            char* end = nullptr;
            const double v = rest.empty() ? 0 : std::strtod(rest.c_str(), &end);
            // When strtod converts nothing, end stays at the start of the text, so the test for a
            // terminator catches that as well as trailing characters. An overflow such as 1e999
            // becomes infinite and is refused too.
            if (rest.empty() || !end || *end != '\0' || !std::isfinite(v))
                return where + "advance-clock needs a number of seconds";
            // The limit holds in both directions, as negative seconds are accepted.
            if (std::fabs(v) > LocalClock::kMaxAdvanceSeconds)
                return where + "advance-clock moves the clock at most " +
                       std::to_string(static_cast<int64_t>(LocalClock::kMaxAdvanceSeconds)) + " seconds";
            c.kind = K::AdvanceClock;
            c.seconds = v;
        } else if (cmd == "pause-app" || cmd == "resume-app" || cmd == "quit") {
            if (!rest.empty()) return where + cmd + " takes no arguments";
            c.kind = cmd == "pause-app" ? K::PauseApp : cmd == "resume-app" ? K::ResumeApp : K::Quit;
        } else {
            return where + "unknown command '" + Printable(cmd) + "'";
        }
        out.list.push_back(std::move(c));
    }
    // Lines may stand in any frame order. The sort must be stable so that commands of one frame
    // keep their order in the file, such as a "down" followed by an "up" on frame 30.
    std::stable_sort(out.list.begin(), out.list.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return std::nullopt;
}

// Returns false once a quit command has run. Releases go out before new presses, so a key scripted
// on two successive frames comes up and goes down again instead of staying held.
bool InputScript::RunDue(uint64_t frame) {
    // A key or button pressed by the script is held for exactly one frame.
    for (KeyCode k : keysToRelease) InputFeed::Send(KeyEvent(k, false));
    keysToRelease.clear();
    bool go = true;
    // Testing with <= keeps commands from being lost when frame numbers are skipped: if the first
    // call is for frame 12, commands for 10 and 12 both run, in that order.
    while (next < list.size() && list[next].frame <= frame) {
        const Command& c = list[next++];
        using K = Command::Kind;
        using E = InputEvent::Kind;
        InputEvent e;
        e.name = c.name;
        switch (c.kind) {
            case K::Tap:
            case K::Down:
            case K::Up:
            case K::Drag:
                e.kind = c.kind == K::Tap    ? E::ScriptTap
                         : c.kind == K::Down ? E::ScriptDown
                         : c.kind == K::Up   ? E::ScriptUp
                                             : E::ScriptDrag;
                // Parse sets a value only for drag, so the other three send 0.
                e.value = c.value.value_or(0);
                InputFeed::Send(e);
                break;
            case K::Key:
                // This key goes out as a fullscreen event instead of a key press, so no release is
                // queued for it.
                if (c.name == "f11") {
                    e.kind = E::Fullscreen;
                    InputFeed::Send(e);
                } else {
                    // The dereference relies on Parse having accepted only names from the table.
                    Press(*KeyNamed(c.name));
                }
                break;
            case K::Pad:
                if (c.name == "connect" || c.name == "disconnect") {
                    e.kind = E::PadConnected;
                    e.down = c.name == "connect";
                    InputFeed::Send(e);
                } else {
                    // A pad button is sent as the key it maps to, so "pad a" and "key enter"
                    // produce the same events.
                    Press(*PadButtonNamed(c.name));
                }
                break;
            case K::PadAxis:
                e.kind = E::StickX;
                e.value = c.value.value_or(0);
                InputFeed::Send(e);
                break;
            case K::Axis:
                e.kind = E::AxisOverride;
                e.down = c.value.has_value();
                e.value = c.value.value_or(0);
                InputFeed::Send(e);
                break;
            case K::PauseApp:
            case K::ResumeApp:
                e.kind = E::Focus;
                // For this event, down is true on pausing and false on resuming.
                e.down = c.kind == K::PauseApp;
                InputFeed::Send(e);
                break;
            case K::AdvanceClock:
                e.kind = E::AdvanceClock;
                e.value = c.seconds;
                InputFeed::Send(e);
                break;
            case K::Quit:
                // The loop goes on, so commands due after the quit in the same call are still
                // sent.
                go = false;
                break;
        }
    }
    return go;
}

// The release waits for the next RunDue call, so a key pressed in the last call made is never
// released from here.
void InputScript::Press(KeyCode k) {
    InputFeed::Send(KeyEvent(k, true));
    keysToRelease.push_back(k);
}

}  // namespace vx
