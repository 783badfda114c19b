#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace vx {

// WATCH on the finish panel: the race just played, played back by a second copy of the program (`--replay`), in
// its own window at the pace it was played, while this one waits on its finish panel; a headless run waits for the
// playback to end. Whether the playback ended as the race did is its exit code (0).
class ReplayWatch {
public:
    // Starts playing `file` back (nothing while a playback is still running). False when it could not start.
    bool Start(const std::filesystem::path& file, bool headless, bool mute);
    // Notices a playback that has ended (called every frame).
    void Poll();
    ~ReplayWatch();

    // The exit code of the last playback that ended, none while none has.
    static std::optional<int> lastExit();

private:
    void Ended(int status);
    pid_t child = -1;
};

}  // namespace vx
