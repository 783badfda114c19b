#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// The device's local notification scheduler, in the shape a phone's offers, so that a phone build can put its own
// scheduler behind it: cancel what this game scheduled, hand out identifiers, schedule one notification.

// The scheduler's built-in small icons.
enum class NotificationIcon {
    Bell = 0,
    Biohazard = 1,
    Clock = 2,
    Cloud = 3,
    Coin = 4,
    Crown = 5,
    Diamond = 6,
    Dollar = 7,
    Event = 8,
    Gear = 9,
    Heart = 10,
    Message = 11,
    Power = 12,
    Return = 13,
    Save = 14,
    Search = 15,
    Skull = 16,
    Star = 17,
    Sync = 18,
    Wrench = 19,
};

// Inexact: the device may batch the delivery.
enum class NotificationExecuteMode { Inexact = 0, Exact = 1, ExactAndAllowWhileIdle = 2 };

// One notification as handed to the scheduler; a fresh record holds the scheduler's defaults. Time spans are in
// seconds, colours are red, green, blue, alpha.
struct NotificationParams {
    int Id = 0;
    std::string GroupName;
    std::string GroupSummary = "{0} new notifications";
    std::string ChannelId;
    std::string ChannelName;
    double Delay = 0;
    std::string Title;
    std::string Message;
    std::string Ticker;
    bool Multiline = false;
    bool Sound = true;
    std::string CustomSound;
    bool Vibrate = true;
    std::vector<int> Vibration{1000, 1000};
    bool Light = true;
    int LightOnMs = 3000;
    int LightOffMs = 3000;
    std::array<float, 4> LightColor{0, 1, 0, 1};
    NotificationIcon SmallIcon = NotificationIcon::Bell;
    std::array<float, 4> SmallIconColor{0, 0, 0, 0};
    std::string LargeIcon;
    NotificationExecuteMode ExecuteMode = NotificationExecuteMode::Inexact;
    std::string CallbackData;
    bool Repeat = false;
    double RepeatInterval = 0;
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    // Cancels every notification this game scheduled.
    virtual void CancelAll() = 0;
    // A fresh identifier for the next notification.
    virtual int NewId() = 0;
    // Schedules `params` to be shown `params.Delay` seconds from now (and every RepeatInterval after, when it
    // repeats).
    virtual void Schedule(const NotificationParams& params) = 0;
    // What is scheduled now, next delivery first (the scheduler's own record).
    struct Scheduled {
        NotificationParams params;
        uint64_t dueTicks = 0;  // local clock ticks of the next delivery
    };
    virtual std::vector<Scheduled> Pending() const = 0;
};

}  // namespace vx
