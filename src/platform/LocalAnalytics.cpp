#include "platform/LocalAnalytics.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"

namespace vx {

namespace {

using Json = nlohmann::ordered_json;

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

// A float goes out with its shortest exact digits (12.3f as 12.3, not 12.300000190734863).
double Shortest(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

Json Line(const char* kind, std::string_view event) {
    Json j;
    j["kind"] = kind;
    j["event"] = std::string(event);
    return j;
}

}  // namespace

LocalAnalytics::~LocalAnalytics() { PlatformServices::Detach(*this); }

void LocalAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    Json j = Line("custom", name);
    Json params = Json::object();
    for (const auto& [key, value] : parameters) {
        if (const int* i = std::get_if<int>(&value))
            params[key] = *i;
        else
            params[key] = Shortest(std::get<float>(value));
    }
    j["parameters"] = std::move(params);
    j["time"] = UtcNow();
    Write(j.dump());
}

void LocalAnalytics::NamedEvent(std::string_view name) {
    Json j = Line("named", name);
    j["time"] = UtcNow();
    Write(j.dump());
}

void LocalAnalytics::ReportActivation() {
    Json j = Line("activation", "app_activation");
    j["time"] = UtcNow();
    Write(j.dump());
}

void LocalAnalytics::CheckDependencies(std::function<void(AnalyticsDependencyStatus, std::string_view)> done) {
    // Nothing to check locally; the answer still comes later, as a real check's would.
    PlatformServices::Attach(*this);
    pending.push_back([done = std::move(done)] {
        if (done) done(AnalyticsDependencyStatus::Available, {});
    });
}

void LocalAnalytics::InitializeActivation(std::function<void()> done) {
    PlatformServices::Attach(*this);
    pending.push_back([this, done = std::move(done)] {
        activationUp = true;
        if (done) done();
    });
}

void LocalAnalytics::SetOutputPath(std::filesystem::path path) { explicitPath = std::move(path); }

std::filesystem::path LocalAnalytics::OutputPath() const {
    if (!explicitPath.empty()) return explicitPath;
    if (Application::persistentDataPath.empty()) return {};
    return Application::persistentDataPath / kFileName;
}

void LocalAnalytics::Write(const std::string& line) {
    recentLines.push_back(line);
    if (recentLines.size() > kRecentLines) recentLines.pop_front();

    const std::filesystem::path path = OutputPath();
    if (path.empty()) return;
    if (path != openPath || !out.is_open()) {
        out.close();
        out.clear();
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        out.open(path, std::ios::app | std::ios::binary);
        openPath = path;
        if (out) warned = false;
    }
    if (out) {
        out << line << '\n';
        out.flush();
    }
    if (!out && !warned) {
        // Reported once per file; analytics never disturb the game.
        Log::Warn("Analytics: cannot write to {}; events are kept in memory only", path.string());
        warned = true;
    }
}

void LocalAnalytics::Tick() {
    if (pending.empty()) return;
    auto now = std::move(pending);
    pending.clear();
    for (auto& f : now) f();
}

void LocalAnalytics::OnEngineShutdown() {
    pending.clear();
    out.close();
    openPath.clear();
    explicitPath.clear();
    collecting = false;
    activationUp = false;
}

}  // namespace vx
