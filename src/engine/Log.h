#pragma once
// The engine's log: one place for diagnostics, on spdlog. Nothing secret goes here.
#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace vx {

// Text from outside (a file, the command line) as a message prints it: control characters (NUL, a newline, an
// escape sequence) and backslashes escaped, so that one message stays one line and cannot restyle the terminal.
std::string Printable(std::string_view text);

class Log {
public:
    template <class... A>
    static void Info(spdlog::format_string_t<A...> fmt, A&&... args) {
        spdlog::info(fmt, std::forward<A>(args)...);
    }
    template <class... A>
    static void Warn(spdlog::format_string_t<A...> fmt, A&&... args) {
        spdlog::warn(fmt, std::forward<A>(args)...);
    }
    template <class... A>
    static void Error(spdlog::format_string_t<A...> fmt, A&&... args) {
        spdlog::error(fmt, std::forward<A>(args)...);
    }
    template <class... A>
    static void Debug(spdlog::format_string_t<A...> fmt, A&&... args) {
        spdlog::debug(fmt, std::forward<A>(args)...);
    }
    // Sends the log to standard error so that standard output stays clean for summaries.
    static void Init(bool verbose = false);
    static void SetQuiet(bool quiet);
};

}  // namespace vx
