#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/NotificationScheduler.h"
#include "platform/PlatformServices.h"

namespace vx {

// The desktop's notification scheduler. What is scheduled is kept in notifications.json in the data directory, so
// it outlives the program; while the game runs, a due notification is delivered through the session's desktop
// notification service (libnotify) when there is one, and written to the log when there is none. A notification
// that fell due while the game was closed is delivered when it next starts. A repeating one then moves on to its
// next time after now.
class LocalNotifications final : public NotificationScheduler, public PlatformServices::Client {
public:
    // Where the record is kept; empty (no data directory) keeps it in memory only.
    explicit LocalNotifications(std::filesystem::path file);
    ~LocalNotifications() override;

    void CancelAll() override;
    int NewId() override;
    void Schedule(const NotificationParams& params) override;
    std::vector<Scheduled> Pending() const override;

    void Tick() override;
    void OnEngineShutdown() override;

    // Delivers every notification that is due at the local clock's now; returns how many.
    int DeliverDue();
    // Every delivery, in order (title and message), for the summary and tests.
    const std::vector<std::string>& delivered() const { return deliveries; }
    // How a delivery reaches the player; the default shows a desktop notification or logs. Tests replace it.
    std::function<void(const NotificationParams&)> show;

private:
    void Load();
    void Save() const;
    void Attach();
    std::filesystem::path file;
    std::vector<Scheduled> scheduled;
    int lastId = 0;
    std::vector<std::string> deliveries;
    double nextCheck = 0;
    bool attached = false;
};

}  // namespace vx
