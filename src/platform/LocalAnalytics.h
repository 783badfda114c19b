#pragma once
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/AnalyticsBackend.h"
#include "platform/PlatformServices.h"

namespace vx {

// Analytics recorded locally: one JSON object per line, appended to `<data dir>/analytics.jsonl`
// (Application::persistentDataPath) or to a file set with SetOutputPath. Each line is flushed as it is written, so
// a killed process keeps what it reported. Without a data directory or a path the events are kept in memory only.
// The file is capped: a line that would take it past kMaxFileBytes first moves it to `analytics.jsonl.1` (replacing
// the older one there), so the two together never hold much more than twice the cap.
//
//   {"kind":"custom","event":"Coins per race","parameters":{"Coins":140},"time":"2024-05-01T10:00:00.123Z"}
//   {"kind":"named","event":"Interstitial_Ad_Shown","time":"..."}
//   {"kind":"activation","event":"app_activation","time":"..."}
class LocalAnalytics final : public AnalyticsBackend, public PlatformServices::Client {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // About 4,500 races of events.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    LocalAnalytics();
    ~LocalAnalytics() override;

    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override;
    void NamedEvent(std::string_view name) override;
    void CheckDependencies(std::function<void(AnalyticsDependencyStatus, std::string_view)> done) override;
    void SetCollectionEnabled(bool enabled) override { collecting = enabled; }
    bool collectionEnabled() const override { return collecting; }
    bool activationInitialized() const override { return activationUp; }
    void InitializeActivation(std::function<void()> done) override;
    void ReportActivation() override;

    // An explicit file (tests with the in-memory store); empty goes back to the data directory.
    void SetOutputPath(std::filesystem::path path);
    // The file lines go to now; empty when none.
    std::filesystem::path OutputPath() const;
    // Where the file goes when it is full: its path with ".1" added.
    static std::filesystem::path OlderPath(const std::filesystem::path& file);
    // Changes the cap (tests).
    void SetMaxFileBytes(std::size_t bytes) { maxFileBytes = bytes; }
    // The last lines written (at most kRecentLines), oldest first.
    std::vector<std::string> recent() const;
    static constexpr std::size_t kRecentLines = 512;

    void Tick() override;
    void OnEngineShutdown() override;

private:
    // A line without parameters (named events, the activation report), made in `scratch`: reporting one during a
    // race allocates nothing.
    void WritePlain(const char* kind, std::string_view event);
    void Write(std::string_view line);
    // Moves the full file to its older name and opens a new one.
    void Rotate();

    std::filesystem::path explicitPath;
    std::filesystem::path openPath;
    std::filesystem::path openBase;  // the data directory or explicit path `openPath` was made from
    std::ofstream out;
    std::size_t fileBytes = 0;  // the open file's size
    std::size_t maxFileBytes = kMaxFileBytes;
    bool warned = false;
    // The recent lines as a ring whose strings keep their room once used.
    std::vector<std::string> recentLines;
    std::size_t recentNext = 0, recentCount = 0;
    std::string scratch;
    bool collecting = false;
    bool activationUp = false;
    std::vector<std::function<void()>> pending;
};

}  // namespace vx
