/*
 * Keeps a list of reminders sorted by due tick, copies it to a JSON file after each change, and
 * shows entries once the local clock passes them. Construction reads the file back, and a
 * non-empty list registers the object with the PlatformServices pump. From then on Tick drives
 * DeliverDue, which shows, reschedules or drops entries and saves the result. Load and Save go
 * through FromJson and ToJson, so those two must agree on key names.
 */
#include "platform/LocalNotifications.h"

#ifdef __EMSCRIPTEN__
// web/library.js: the page's Notification API, when the player allows it.
extern "C" int vx_web_notify(const char* title, const char* message);
#else
#include <libnotify/notify.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrivateFiles.h"
#include "engine/Time.h"

namespace vx {

namespace {

// Zero and negative spans become 0 ticks, which makes a reminder due at once and, as a repeat
// interval, means no repeat.
uint64_t SecondsToTicks(double seconds) {
    return seconds <= 0 ? 0 : static_cast<uint64_t>(seconds * static_cast<double>(LocalClock::kTicksPerSecond));
}

#ifndef __EMSCRIPTEN__
// The desktop's notification service is reached over the session bus; without one (headless, a bare X server)
// the notification goes to the log instead, so no bus is ever started on the player's behalf.
bool SessionBusPresent() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as no bus.
    return bus && *bus;
}
#endif

// Returns false whenever nothing reached the desktop, which is the caller's cue to write to the
// log instead.
bool ShowOnDesktop(const NotificationParams& p) {
#ifdef __EMSCRIPTEN__
    return !Application::isHeadless && vx_web_notify(p.Title.c_str(), p.Message.c_str()) != 0;
#else
    if (Application::isHeadless || !SessionBusPresent()) return false;
    // The library is initialised by the first notification that needs it and stays so until
    // OnEngineShutdown.
    if (!notify_is_initted() && !notify_init("Vrellix")) return false;
    NotifyNotification* n = notify_notification_new(p.Title.c_str(), p.Message.c_str(), "dialog-information");
    if (!n) return false;
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error);
    if (!shown) {
        Log::Warn("notification: the desktop did not show it ({})", error ? error->message : "no answer");
        // The error is ours to free, and it may still be null after a failed show.
        if (error) g_error_free(error);
    }
    g_object_unref(G_OBJECT(n));
    return shown;
#endif
}

void ShowOrLog(const NotificationParams& p) {
    if (!ShowOnDesktop(p)) Log::Info("notification: {} - {}", p.Title, p.Message);
}

// Only these fields survive a restart; after a reload the others, such as Sound or LightColor,
// hold the defaults of NotificationParams. A new field that must persist needs a line here and in
// FromJson.
nlohmann::json ToJson(const NotificationScheduler::Scheduled& s) {
    const NotificationParams& p = s.params;
    return {{"id", p.Id},
            {"title", p.Title},
            {"message", p.Message},
            {"smallIcon", static_cast<int>(p.SmallIcon)},
            {"largeIcon", p.LargeIcon},
            {"executeMode", static_cast<int>(p.ExecuteMode)},
            {"delay", p.Delay},
            {"repeat", p.Repeat},
            {"repeatInterval", p.RepeatInterval},
            {"due", s.dueTicks}};
}

// A missing id, title, message or due throws, which Load catches; the other keys fall back to a
// default. Enum numbers are clamped into range, so a smallIcon of 25 becomes 19.
NotificationScheduler::Scheduled FromJson(const nlohmann::json& j) {
    NotificationScheduler::Scheduled s;
    NotificationParams& p = s.params;
    p.Id = j.at("id").get<int>();
    p.Title = j.at("title").get<std::string>();
    p.Message = j.at("message").get<std::string>();
    p.SmallIcon = static_cast<NotificationIcon>(std::clamp(j.value("smallIcon", 0), 0, 19));
    p.LargeIcon = j.value("largeIcon", "");
    p.ExecuteMode = static_cast<NotificationExecuteMode>(std::clamp(j.value("executeMode", 0), 0, 2));
    p.Delay = j.value("delay", 0.0);
    p.Repeat = j.value("repeat", false);
    p.RepeatInterval = j.value("repeatInterval", 0.0);
    s.dueTicks = j.at("due").get<uint64_t>();
    return s;
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path f) : file(std::move(f)) {
    show = ShowOrLog;
    Load();
    // What fell due while the game was closed is delivered at the first tick.
    if (!scheduled.empty()) Attach();
}

// The pump holds a plain pointer to this object, so it must be removed before the memory goes.
LocalNotifications::~LocalNotifications() { PlatformServices::Detach(*this); }

void LocalNotifications::Attach() {
    if (attached) return;
    PlatformServices::Attach(*this);
    attached = true;
}

void LocalNotifications::Load() {
    if (file.empty() || !std::filesystem::exists(file)) return;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    try {
        const nlohmann::json j = nlohmann::json::parse(text.str());
        lastId = j.value("lastId", 0);
        for (const auto& e : j.at("scheduled")) scheduled.push_back(FromJson(e));
    } catch (const std::exception& e) {
        // A damaged record loses what was scheduled, which the game schedules again; it never stops the game.
        Log::Warn("notifications: {} is damaged ({}); nothing is scheduled", file.string(), e.what());
        // Entries read before the bad one are dropped too, so a record loads whole or not at all.
        // A lastId already read is kept.
        scheduled.clear();
    }
}

void LocalNotifications::Save() const {
    if (file.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const Scheduled& s : scheduled) list.push_back(ToJson(s));
    const nlohmann::json j = {{"lastId", lastId}, {"scheduled", list}};
    // Written beside and renamed over, so a kill mid-write leaves the old record whole.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // This scope closes the stream, flushing the text, before the rename below.
        std::error_code made;
        PrivateFiles::CreateFile(tmp, made);
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            Log::Warn("notifications: cannot write {}", tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) Log::Warn("notifications: cannot replace {} ({})", file.string(), ec.message());
}

void LocalNotifications::CancelAll() {
    if (scheduled.empty()) return;
    scheduled.clear();
    Save();
}

// The counter is saved before the number is handed out, so numbering continues after a restart.
// CancelAll leaves it alone.
int LocalNotifications::NewId() {
    ++lastId;
    Save();
    return lastId;
}

void LocalNotifications::Schedule(const NotificationParams& params) {
    Scheduled s;
    s.params = params;
    s.dueTicks = LocalClock::NowTicks() + SecondsToTicks(params.Delay);
    scheduled.push_back(std::move(s));
    // Pending promises the next delivery first; the stable sort keeps reminders due at the same
    // tick in the order they were scheduled.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.dueTicks < b.dueTicks; });
    Save();
    Attach();
}

std::vector<NotificationScheduler::Scheduled> LocalNotifications::Pending() const { return scheduled; }

int LocalNotifications::DeliverDue() {
    const uint64_t now = LocalClock::NowTicks();
    int count = 0;
    bool changed = false;
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        if (it->dueTicks > now) {
            ++it;
            continue;
        }
        deliveries.push_back(it->params.Title + ": " + it->params.Message);
        if (show) show(it->params);
        ++count;
        changed = true;
        const uint64_t interval = SecondsToTicks(it->params.RepeatInterval);
        if (it->params.Repeat && interval > 0) {
            // Missed repeats are not shown one after another: the next one is the first still ahead.
            const uint64_t behind = (now - it->dueTicks) / interval + 1;
            // With due 100, interval 30 and now 170, behind is 70 / 30 + 1 = 3 and the next due is
            // 190. The + 1 keeps the result after now even when now falls exactly on a repeat.
            it->dueTicks += behind * interval;
            ++it;
        } else {
            it = scheduled.erase(it);
        }
    }
    if (changed) {
        // Repeats that moved on may now belong behind later entries, so the order is restored
        // before saving.
        std::stable_sort(scheduled.begin(), scheduled.end(),
                         [](const Scheduled& a, const Scheduled& b) { return a.dueTicks < b.dueTicks; });
        Save();
    }
    return count;
}

void LocalNotifications::Tick() {
    // Once a second is plenty for a reminder a day apart.
    if (Time::realtimeSinceStartup < nextCheck) return;
    nextCheck = Time::realtimeSinceStartup + 1;
    if (!scheduled.empty()) DeliverDue();
}

void LocalNotifications::OnEngineShutdown() {
    // A new engine whose clock starts again from 0 would otherwise deliver nothing until it passed
    // the old value.
    nextCheck = 0;
    // Still a client; the next engine's first work makes the pump again.
    attached = false;
#ifndef __EMSCRIPTEN__
    if (notify_is_initted()) notify_uninit();
#endif
}

}  // namespace vx
