/*
 * Sends spdlog's default logger to standard error and sets the global level that filters messages.
 */
#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace vx {

void Log::Init(bool verbose) {
    // Registers the name globally; a second call would throw.
    auto logger = spdlog::stderr_color_mt("vrellix");
    logger->set_pattern("[%L] %v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(verbose ? spdlog::level::debug : spdlog::level::info);
}

void Log::SetQuiet(bool quiet) { spdlog::set_level(quiet ? spdlog::level::err : spdlog::level::info); }

}  // namespace vx
