#include "services/NotificationController.h"

#include <charconv>
#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "platform/Notifications.h"
#include "services/Locale.h"
#include "services/LocalizeBase.h"
#include "services/SavedProgressKeys.h"

namespace vx {

void NotificationController::Start() {
    if (PlayerPrefs::HasKey(keys::kLastEnter)) {
        const std::string text = PlayerPrefs::GetString(keys::kLastEnter);
        uint64_t ticks = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), ticks);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty()) {
            lastOpenApp = ticks;
        } else {
            // A damaged time stamp restarts the 24 hours from now, as a first start would.
            Log::Warn("free spin: saved \"LastEnter\" '{}' is not a tick count; the day starts again now", text);
            TimerNotification();
        }
    } else {
        TimerNotification();
    }
    StartCoroutine(RewardTimer());
}

NotificationParams NotificationController::DailySpin(int id, float delaySeconds) {
    NotificationParams p;
    p.Id = id;
    p.Delay = delaySeconds;
    p.Title = "Vrellix";
    // In the player's language; the English words when no language file is loaded.
    LocalizeBase::EnsureLanguage();
    p.Message = std::string(Locale::Find("notificationMessage").value_or("Get your free spin"));
    if (auto summary = Locale::Find("notificationSummary")) p.GroupSummary = std::string(*summary);
    p.SmallIcon = NotificationIcon::Skull;
    p.SmallIconColor = {0, 0.5f, 0, 1};
    p.LargeIcon = "app_icon";
    p.ExecuteMode = NotificationExecuteMode::Inexact;
    p.Repeat = true;
    p.RepeatInterval = delaySeconds;
    return p;
}

void NotificationController::TimerNotification() {
    lastOpenApp = LocalClock::NowTicks();
    PlayerPrefs::SetString(keys::kLastEnter, std::to_string(lastOpenApp));
    NotificationScheduler& scheduler = Notifications::Scheduler();
    scheduler.CancelAll();
    scheduler.Schedule(DailySpin(scheduler.NewId(), sToWait));
}

float NotificationController::UpdateTimer() const {
    // Unsigned on purpose: a clock set back behind the last grant gives a huge difference, so the grant is due.
    const uint64_t elapsedMs = (LocalClock::NowTicks() - lastOpenApp) / 10'000;
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.f;
}

Routine NotificationController::RewardTimer() {
    for (;;) {
        secondsLeft = UpdateTimer();
        if (secondsLeft <= 0) break;
        co_await NextFrame{};
    }
    co_await WaitForSeconds{1};
    if (reward) reward();
    TimerNotification();
    StartCoroutine(RewardTimer());
}

}  // namespace vx
