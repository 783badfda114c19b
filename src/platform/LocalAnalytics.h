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
//
//   {"kind":"custom","event":"Coins per race","parameters":{"Coins":140},"time":"2024-05-01T10:00:00.123Z"}
//   {"kind":"named","event":"Interstitial_Ad_Shown","time":"..."}
//   {"kind":"activation","event":"app_activation","time":"..."}
class LocalAnalytics final : public AnalyticsBackend, public PlatformServices::Client {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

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

    std::filesystem::path explicitPath;
    std::filesystem::path openPath;
    std::filesystem::path openBase;  // the data directory or explicit path `openPath` was made from
    std::ofstream out;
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
