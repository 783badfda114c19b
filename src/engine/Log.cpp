/*
 * Makes outside text printable on one line, and sets up the spdlog default logger that the message
 * templates write through, along with its level.
 */
#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdio>

namespace vx {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because a negative char would count as below 0x20; bytes from 0x80 up, such as
        // those of UTF-8, pass unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    char buf[5];
                    std::snprintf(buf, sizeof buf, "\\x%02x", u);
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

// Call it once: spdlog throws when a logger name is registered twice.
void Log::Init(bool verbose) {
    auto logger = spdlog::stderr_color_mt("vrellix");
    logger->set_pattern("[%L] %v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(verbose ? spdlog::level::debug : spdlog::level::info);
}

// Quiet hides warnings too; turning it off sets the info level, even after a verbose Init.
void Log::SetQuiet(bool quiet) { spdlog::set_level(quiet ? spdlog::level::err : spdlog::level::info); }

}  // namespace vx
