#pragma once
#include "app/CommandLine.h"

namespace vx {

// The frame loop of a run, windowed or headless: start-up, input script, screenshots, trace, summary.
// Returns the process exit code.
int RunGame(const CommandLine& cl);

}  // namespace vx
