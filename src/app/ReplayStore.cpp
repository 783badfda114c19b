/*
 * Keeps recordings as plain files in one folder, without an index: the name's prefix tells a run
 * from a best, and each query scans the folder or opens a file by its name. Save writes the run
 * first, copies it over the map's best if it earns that, and only then deletes old runs. List and
 * BestOf decode the files they find and compare their build with this program's.
 */
#include "app/ReplayStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "app/CommandLine.h"
#include "engine/Log.h"

namespace vx {

namespace {

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kBestPrefix = "best-";
constexpr std::string_view kExtension = ".vxr";

std::string LocalDate(int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// Both ends of the name must match, so other files in the folder are neither listed nor deleted as
// runs.
bool IsRecording(const std::filesystem::path& p, std::string_view prefix) {
    const std::string name = p.filename().string();
    return name.starts_with(prefix) && name.ends_with(kExtension);
}

// The runs of the folder, oldest first (their names sort by date).
std::vector<std::filesystem::path> Runs(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> runs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && IsRecording(e.path(), kRunPrefix)) runs.push_back(e.path());
    std::sort(runs.begin(), runs.end());
    return runs;
}

// Counts the bests and any other regular file too, not only the runs that Save may delete to get
// below the limit.
std::uintmax_t FolderBytes(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) total += e.file_size(ec);
    return total;
}

// A file that cannot be removed is left without a message; the next Save finds it again and
// retries if it is still over a limit.
void Forget(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

}  // namespace

std::filesystem::path ReplayStore::Save(const std::filesystem::path& folder, const Replay& replay) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Warn("no replay kept: the folder {} cannot be made ({})", Printable(folder.string()), ec.message());
        return {};
    }
    // Races ending in the same second (a crash at the start) keep both, numbered so that the names still sort by
    // the order the races ended in.
    const std::string stem = std::string(kRunPrefix) + LocalDate(replay.date, "%Y%m%d-%H%M%S") + "-";
    std::filesystem::path file;
    // The empty path forces a first pass, then the number rises until the name is free: if
    // run-20261224-081500-00-City.vxr exists, the next try is run-20261224-081500-01-City.vxr.
    for (int n = 0; file.empty() || std::filesystem::exists(file, ec); ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", n);
        file = folder / (stem + number + "-" + replay.map + std::string(kExtension));
    }
    if (!replay.Write(file)) return {};

    const std::filesystem::path best = folder / (std::string(kBestPrefix) + replay.map + std::string(kExtension));
    Replay kept;
    // A best kept by another build cannot be played here any more: the new run takes its place.
    if (Replay::Read(best, kept) || kept.buildId != replay.buildId || replay.score > kept.score) {
        std::filesystem::copy_file(file, best, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) Log::Warn("the best replay of {} could not be kept: {}", replay.map, ec.message());
    }

    auto runs = Runs(folder);
    // With 23 runs this deletes indexes 0 to 2, the oldest three. Adding to i, rather than
    // subtracting from the size, keeps the unsigned arithmetic from wrapping when there are fewer
    // than 20.
    for (std::size_t i = 0; i + kKeepLast < runs.size(); ++i) Forget(runs[i]);
    runs = Runs(folder);
    // The folder is measured again before each deletion, so this stops as soon as it fits. The
    // last run by name is spared even if the bests and that run alone exceed the limit.
    for (std::size_t i = 0; i + 1 < runs.size() && FolderBytes(folder) > kMaxBytes; ++i) Forget(runs[i]);
    return file;
}

std::vector<ReplayStore::Entry> ReplayStore::List(const std::filesystem::path& folder) {
    std::vector<Entry> out;
    std::vector<std::filesystem::path> bests;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && IsRecording(e.path(), kBestPrefix)) bests.push_back(e.path());
    std::sort(bests.begin(), bests.end());
    auto runs = Runs(folder);
    std::reverse(runs.begin(), runs.end());
    for (const auto* list : {&bests, &runs})
        for (const auto& file : *list) {
            Entry entry;
            entry.file = file;
            entry.best = list == &bests;
            Replay r;
            if (auto err = Replay::Read(file, r))
                entry.problem = *err;
            else if (r.buildId != Replay::BuildId())
                entry.problem = "recorded by another build";
            // A readable file from another build keeps both its replay and its problem, so
            // ListCommand prints a full row with the reason at the end. Without a replay it prints
            // the reason alone.
            if (entry.problem.empty() || !r.map.empty()) entry.replay = std::move(r);
            out.push_back(std::move(entry));
        }
    return out;
}

std::optional<std::filesystem::path> ReplayStore::BestOf(const std::filesystem::path& folder, std::string_view map) {
    const std::filesystem::path best = folder / (std::string(kBestPrefix) + std::string(map) + std::string(kExtension));
    Replay r;
    // A best that a playback would refuse as unreadable or from another build counts as none.
    if (Replay::Read(best, r) || r.buildId != Replay::BuildId()) return std::nullopt;
    return best;
}

int ReplayStore::ListCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir) {
    if (args.size() != 1 || args[0] != "list") {
        std::fprintf(stderr, "vrellix: usage: vrellix replays list [--data-dir DIR]\n");
        return 2;
    }
    const auto entries = List(Folder(dataDir));
    if (entries.empty()) {
        std::printf("no replays in %s\n", Printable(Folder(dataDir).string()).c_str());
        return 0;
    }
    std::printf("%-34s %-11s %4s %7s  %-16s %6s\n", "file", "map", "car", "score", "date", "length");
    for (const Entry& e : entries) {
        const std::string name = Printable(e.file.filename().string());
        if (!e.replay) {
            std::printf("%-34s (%s)\n", name.c_str(), e.problem.c_str());
            continue;
        }
        const Replay& r = *e.replay;
        // Rounds to the nearest second before splitting, so 89.6 seconds becomes 90 and prints as
        // 1:30.
        const int seconds = static_cast<int>(r.seconds + 0.5);
        std::printf("%-34s %-11s %4d %7d  %-16s %3d:%02d%s%s\n", name.c_str(), Printable(r.map).c_str(), r.car, r.score,
                    LocalDate(r.date, "%Y-%m-%d %H:%M").c_str(), seconds / 60, seconds % 60, e.best ? "  best" : "",
                    e.problem.empty() ? "" : ("  (" + e.problem + ")").c_str());
    }
    return 0;
}

}  // namespace vx
