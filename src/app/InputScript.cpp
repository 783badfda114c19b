#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace vx {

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
    out.list.clear();
    out.next = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameWord, cmd;
        if (!(words >> frameWord)) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        Command c{};
        c.line = number;
        auto r = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), c.frame);
        if (r.ec != std::errc() || r.ptr != frameWord.data() + frameWord.size())
            return where + "'" + Printable(frameWord) + "' is not a frame number";
        if (!(words >> cmd)) return where + "a command must follow the frame number";
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(" \t"));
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
            if (dx.empty() || rr.ec != std::errc() || rr.ptr != dx.data() + dx.size() || !std::isfinite(v))
                return where + "drag needs an object name and a distance, like: drag carousel -600";
            c.kind = K::Drag;
            c.name = rest.substr(0, rest.find_last_not_of(" \t", space) + 1);
            c.value = v;
        } else if (cmd == "key") {
            if (rest != "escape") return where + "unknown key '" + Printable(rest) + "' (known: escape)";
            c.kind = K::Key;
            c.name = rest;
        } else if (cmd == "axis") {
            c.kind = K::Axis;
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
            if (rest.empty() || !end || *end != '\0' || !std::isfinite(v))
                return where + "advance-clock needs a number of seconds";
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
    std::stable_sort(out.list.begin(), out.list.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return std::nullopt;
}

bool InputScript::RunDue(uint64_t frame) {
    // A key pressed by the script is held for exactly one frame.
    if (!keysToRelease.empty()) Input::SetKey(KeyCode::Escape, false);
    keysToRelease.clear();
    bool go = true;
    while (next < list.size() && list[next].frame <= frame) {
        const Command& c = list[next++];
        using K = Command::Kind;
        switch (c.kind) {
            case K::Tap:
                if (!EventSystem::Tap(c.name))
                    Log::Warn("script line {}: nothing to tap named '{}'", c.line, Printable(c.name));
                break;
            case K::Down:
                if (!EventSystem::Down(c.name))
                    Log::Warn("script line {}: nothing to press named '{}'", c.line, Printable(c.name));
                break;
            case K::Up:
                if (!EventSystem::Up(c.name))
                    Log::Warn("script line {}: nothing to release named '{}'", c.line, Printable(c.name));
                break;
            case K::Drag:
                if (!EventSystem::Drag(c.name, c.value.value_or(0)))
                    Log::Warn("script line {}: nothing to drag named '{}'", c.line, c.name);
                break;
            case K::Key:
                Input::SetKey(KeyCode::Escape, true);
                keysToRelease.push_back(c.name);
                break;
            case K::Axis:
                Input::SetAxisOverride(c.value);
                break;
            case K::PauseApp:
                Engine::SendApplicationPause(true);
                break;
            case K::ResumeApp:
                Engine::SendApplicationPause(false);
                break;
            case K::AdvanceClock:
                LocalClock::Advance(c.seconds);
                break;
            case K::Quit:
                go = false;
                break;
        }
    }
    return go;
}

}  // namespace vx
