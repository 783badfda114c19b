// vrellix: the game. See --help for the command line.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/PrefsCommand.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayStore.h"
#include "app/Runner.h"
#include "engine/Log.h"

// Parsing comes first because the log level depends on it; its errors therefore go straight to
// stderr, with exit code 2. Help returns before logging is set up. Prefs and Replays modes win
// over a replay argument, and the game runs only when none of these applies.
int main(int argc, char** argv) {
    using namespace vx;
    CommandLine cl;
    if (auto err = CommandLine::Parse(argc, argv, cl)) {
        std::fprintf(stderr, "vrellix: %s\n", err->c_str());
        return 2;
    }
    if (cl.mode == CommandLine::Mode::Help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    Log::Init(cl.verbose);
    if (cl.mode == CommandLine::Mode::Prefs)
        return RunPrefsCommand(cl.prefsArgs, cl.dataDir.value_or(CommandLine::DefaultDataDir()));
    if (cl.mode == CommandLine::Mode::Replays)
        return ReplayStore::ListCommand(cl.prefsArgs, cl.dataDir.value_or(CommandLine::DefaultDataDir()));
    if (!cl.replay.empty()) return PlayReplay(cl);
    return RunGame(cl);
}
