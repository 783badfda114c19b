#pragma once
#include <memory>

#include "platform/NotificationScheduler.h"

namespace vx {

// Where game code reaches the device's local notification scheduler. The desktop scheduler (LocalNotifications,
// kept in the data directory) serves unless another is set.
class Notifications {
public:
    static NotificationScheduler& Scheduler();
    // Replaces the scheduler (a phone build's, a test's double). Null puts the desktop one back.
    static void SetScheduler(std::unique_ptr<NotificationScheduler> scheduler);
};

}  // namespace vx
