#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"  // Printable
#include "engine/SystemLanguage.h"

namespace vx {

struct Screenshot {
    uint64_t frame;
    std::filesystem::path file;
};

// Everything the program was asked to do.
struct CommandLine {
    enum class Mode { Play, Prefs, Replays, Help };
    Mode mode = Mode::Play;

    bool headless = false;
    bool headlessGiven = false;
    std::optional<double> dt;  // fixed frame time; headless default 0.02
    uint32_t seed = 1;
    bool seedGiven = false;
    std::string scene;
    std::optional<uint64_t> frames;
    std::filesystem::path script, trace, wav;
    bool autoplay = false;
    bool progress = false;
    bool profile = false;
    bool verbose = false;
    std::optional<std::filesystem::path> dataDir;
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool windowGiven = false;   // a headless run then lays out and projects for that size
    bool windowChosen = false;  // --window or --fullscreen: the remembered window is not used
    bool mute = false;
    bool keyboard = false;
    std::optional<int> quality;
    std::optional<uint64_t> now;  // local clock start, ticks (--now)
    bool fps = false;
    std::optional<SystemLanguage> language;  // --lang: the device language this run pretends
    std::vector<Screenshot> screenshots;
    std::filesystem::path replay;          // --replay: play this recording back
    std::optional<uint32_t> unevenFrames;  // --uneven-frames SEED: frames of --dt stretched at random

    std::vector<std::string> prefsArgs;  // list | get KEY | set KEY VALUE | delete KEY | reset
                                         // (replays: list)

    // Parses argv; on a bad option returns the one-line error to print (exit code 2).
    static std::optional<std::string> Parse(int argc, char** argv, CommandLine& out);
    static std::string Usage();
    // $XDG_DATA_HOME/vrellix, else ~/.local/share/vrellix.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace vx
