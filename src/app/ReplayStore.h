#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Replay.h"

namespace vx {

// The replay folder of the data directory: the last races and the best race of each map, a few MiB at most.
//     replays/run-20261224-081500-00-City.vxr   one per race, the newest kKeepLast kept
//     replays/best-City.vxr                     the best score on that map
class ReplayStore {
public:
    static constexpr std::size_t kKeepLast = 20;
    // Past this the oldest runs go first, whatever their number.
    static constexpr std::uintmax_t kMaxBytes = 6u << 20;

    static std::filesystem::path Folder(const std::filesystem::path& dataDir) { return dataDir / "replays"; }
    // Keeps a finished race (and as the map's best when it beats the one kept), then forgets the oldest runs.
    // Returns the file written, empty when it could not be.
    static std::filesystem::path Save(const std::filesystem::path& folder, const Replay& replay);

    struct Entry {
        std::filesystem::path file;
        bool best = false;
        std::optional<Replay> replay;  // none when the file cannot be read
        std::string problem;           // why not
    };
    // Every recording in the folder, the best of each map first, then the runs newest first.
    static std::vector<Entry> List(const std::filesystem::path& folder);
    // The best run kept for a map.
    static std::optional<std::filesystem::path> BestOf(const std::filesystem::path& folder, std::string_view map);

    // `vrellix replays list`: one line per recording (map, car, score, date, length). Returns the exit code.
    static int ListCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir);
};

}  // namespace vx
