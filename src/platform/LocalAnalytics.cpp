/*
 * Turns each report into one JSON line and hands it to Write, which puts it in the in-memory ring
 * first and then appends it to the file if a path is known. Events with parameters are built with
 * the JSON library, plain ones in a reused string. The two asynchronous requests only queue a
 * closure and attach to the platform pump; Tick runs the closures later. Engine shutdown drops
 * closures still waiting and closes the file, but the ring keeps its lines.
 */
#include "platform/LocalAnalytics.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrivateFiles.h"

namespace vx {

namespace {

using Json = nlohmann::ordered_json;

// The time now as "2024-05-01T10:00:00.123Z", into `buf`.
const char* UtcNow(char (&buf)[64]) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // The remainder keeps only the fraction of the second: 1714557600123 ms gives 123. It comes
    // from the same `now` as the seconds, so the two parts belong to one instant.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

std::string UtcNow() {
    char buf[64];
    return UtcNow(buf);
}

// `s` as a JSON string's contents, escaped as the JSON library writes it.
void AppendEscaped(std::string& out, std::string_view s) {
    for (const char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char u[8];
                    std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += u;
                } else {
                    out += c;
                }
        }
    }
}

// A float goes out with its shortest exact digits (12.3f as 12.3, not 12.300000190734863).
double Shortest(float f) {
    char buf[32];
    // to_chars writes no terminator, so one byte is held back for the one strtod needs.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// The ordered JSON type keeps insertion order, so the kind and event stay at the front of the line
// whatever is added later.
Json Line(const char* kind, std::string_view event) {
    Json j;
    j["kind"] = kind;
    j["event"] = std::string(event);
    return j;
}

}  // namespace

// The recent lines' ring and the line being made get their room now, so that reporting during a race never
// allocates.
LocalAnalytics::LocalAnalytics() : recentLines(kRecentLines) {
    for (auto& l : recentLines) l.reserve(160);
    scratch.reserve(256);
}

LocalAnalytics::~LocalAnalytics() { PlatformServices::Detach(*this); }

void LocalAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    Json j = Line("custom", name);
    Json params = Json::object();
    for (const auto& [key, value] : parameters) {
        // get_if gives null when the value holds a float. Integers stay integers, so 140 is
        // written as 140 and not 140.0.
        if (const int* i = std::get_if<int>(&value))
            params[key] = *i;
        else
            params[key] = Shortest(std::get<float>(value));
    }
    j["parameters"] = std::move(params);
    j["time"] = UtcNow();
    Write(j.dump());
}

void LocalAnalytics::NamedEvent(std::string_view name) { WritePlain("named", name); }

void LocalAnalytics::ReportActivation() { WritePlain("activation", "app_activation"); }

void LocalAnalytics::WritePlain(const char* kind, std::string_view event) {
    // `kind` goes in unescaped, so it must be a plain literal as both callers pass; only the event
    // name is escaped. The order of keys matches Line().
    scratch.assign("{\"kind\":\"");
    scratch += kind;
    scratch += "\",\"event\":\"";
    AppendEscaped(scratch, event);
    char time[64];
    scratch += "\",\"time\":\"";
    scratch += UtcNow(time);
    scratch += "\"}";
    Write(scratch);
}

std::vector<std::string> LocalAnalytics::recent() const {
    std::vector<std::string> lines;
    lines.reserve(recentCount);
    // Index of the oldest line. With 3 lines and recentNext 3 it is (3 + 512 - 3) % 512 = 0; with
    // a full ring and recentNext 5 it is 5, the slot to be overwritten next. Adding the size first
    // keeps the unsigned subtraction from wrapping.
    const std::size_t first = (recentNext + kRecentLines - recentCount) % kRecentLines;
    for (std::size_t i = 0; i < recentCount; ++i) lines.push_back(recentLines[(first + i) % kRecentLines]);
    return lines;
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
    // The flag turns true only when Tick runs this, and before `done`, so the callback already
    // finds the service initialized.
    pending.push_back([this, done = std::move(done)] {
        activationUp = true;
        if (done) done();
    });
}

// Opens nothing by itself: the next Write sees that the base path differs from openBase and
// switches files.
void LocalAnalytics::SetOutputPath(std::filesystem::path path) { explicitPath = std::move(path); }

std::filesystem::path LocalAnalytics::OutputPath() const {
    if (!explicitPath.empty()) return explicitPath;
    if (Application::persistentDataPath.empty()) return {};
    return Application::persistentDataPath / kFileName;
}

void LocalAnalytics::Write(std::string_view line) {
    // The ring is filled before any file work, so a line is kept in memory even when there is no
    // path or the file fails.
    recentLines[recentNext].assign(line);
    recentNext = (recentNext + 1) % kRecentLines;
    recentCount = std::min(recentCount + 1, kRecentLines);

    // The file is opened again only when the place it belongs in changed.
    const std::filesystem::path& base = explicitPath.empty() ? Application::persistentDataPath : explicitPath;
    if (base.empty()) return;
    // A failed open leaves the stream closed, so the open is tried again with the next line.
    if (!out.is_open() || base != openBase) {
        const std::filesystem::path path = OutputPath();
        out.close();
        // close() on a stream that was not open sets its fail bit; this clears it before the new
        // open.
        out.clear();
        std::error_code ec;
        PrivateFiles::CreateFile(path, ec);
        out.open(path, std::ios::app | std::ios::binary);
        openPath = path;
        openBase = base;
        const auto size = std::filesystem::file_size(path, ec);
        // Lines left by earlier sessions count towards the cap.
        fileBytes = ec ? 0 : static_cast<std::size_t>(size);
        if (out) warned = false;
    }
    // The extra 1 is the newline: 1048500 + 80 + 1 passes 1048576, so the file rotates first. An
    // empty file is never rotated, so a line longer than the cap is still written whole.
    if (out && fileBytes > 0 && fileBytes + line.size() + 1 > maxFileBytes) Rotate();
    if (out) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.put('\n');
        out.flush();
        fileBytes += line.size() + 1;
    }
    if (!out && !warned) {
        // Reported once per file; analytics never disturb the game.
        Log::Warn("Analytics: cannot write to {}; events are kept in memory only", openPath.string());
        warned = true;
    }
}

std::filesystem::path LocalAnalytics::OlderPath(const std::filesystem::path& file) {
    std::filesystem::path older = file;
    // += appends to the file name, where /= would add a directory level.
    older += ".1";
    return older;
}

void LocalAnalytics::Rotate() {
    out.close();
    out.clear();
    std::error_code ec;
    std::filesystem::rename(openPath, OlderPath(openPath), ec);
    if (ec) {
        // Cannot move it aside: start the file again rather than let it grow.
        Log::Warn("Analytics: cannot move {} aside ({}); it starts again", Printable(openPath.string()), ec.message());
        out.open(openPath, std::ios::trunc | std::ios::binary);
    } else {
        // Created through the helper before the stream opens it, as in Write, so that the stream
        // does not create the file itself.
        PrivateFiles::CreateFile(openPath, ec);
        out.open(openPath, std::ios::app | std::ios::binary);
    }
    fileBytes = 0;
}

void LocalAnalytics::Tick() {
    if (pending.empty()) return;
    // Taken out before running, so a callback that queues another request adds to an empty list
    // and is answered at the next Tick, without disturbing this loop.
    auto now = std::move(pending);
    pending.clear();
    for (auto& f : now) f();
}

// Callbacks still waiting are dropped without being called. With the paths cleared, a later Write
// works out its file afresh.
void LocalAnalytics::OnEngineShutdown() {
    pending.clear();
    out.close();
    openPath.clear();
    openBase.clear();
    explicitPath.clear();
    collecting = false;
    activationUp = false;
}

}  // namespace vx
