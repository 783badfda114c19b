#pragma once
// The engine's log: one place for diagnostics, on spdlog. Nothing secret goes here.
#include <spdlog/spdlog.h>

namespace vx {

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
