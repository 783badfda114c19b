#pragma once
#include "app/CommandLine.h"

namespace vx {

// `vrellix --replay FILE`: plays a recorded race back, headless or in a window (at the recorded pace, with a
// REPLAY label), and prints the summary the race ended with. The race runs on an in-memory copy of the saved values
// it read, so nothing the player has saved changes. The window's input is ignored but for Escape (or the pad's B:
// stop) and Space (or Enter, the pad's A: pause). A recording of another build or a damaged one is refused (exit 2);
// a playback that ends differently from the recording says so (exit 1).
int PlayReplay(const CommandLine& cl);

}  // namespace vx
