#include "platform/Notifications.h"

#include "engine/Application.h"
#include "platform/LocalNotifications.h"

namespace vx {

namespace {
std::unique_ptr<NotificationScheduler>& Current() {
    static auto* scheduler = new std::unique_ptr<NotificationScheduler>();
    return *scheduler;
}
}  // namespace

NotificationScheduler& Notifications::Scheduler() {
    auto& s = Current();
    // Made on first use, for the data directory of the running engine.
    if (!s) {
        std::filesystem::path file;
        if (!Application::persistentDataPath.empty()) file = Application::persistentDataPath / "notifications.json";
        s = std::make_unique<LocalNotifications>(file);
    }
    return *s;
}

void Notifications::SetScheduler(std::unique_ptr<NotificationScheduler> scheduler) { Current() = std::move(scheduler); }

}  // namespace vx
