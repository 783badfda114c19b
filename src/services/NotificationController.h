#pragma once
#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"
#include "platform/NotificationScheduler.h"

namespace vx {

// The daily free spin. Keeps the time of the last grant in "LastEnter", counts down to the next one while its
// scene (the main menu) is open, pays the grant through `reward` (the main menu's free-gift reward: 100 coins and
// the roulette) and keeps one repeating notification scheduled that tells the player the spin is ready.
class NotificationController : public Behaviour {
public:
    // Time of the last grant or first scheduling, in local clock ticks ("LastEnter").
    uint64_t lastOpenApp = 0;
    float msToWait = 86'400'000;  // countdown length: 24 hours
    float sToWait = 86'400;       // notification delay and repeat interval: 24 hours
    // Seconds left until the next grant, updated every frame.
    float secondsLeft = 0;
    // Pays the grant; set by the scene (the live main menu's Reward).
    std::function<void()> reward;

    void Start() override;
    // Restarts the 24 hours from now and schedules the reminder again.
    void TimerNotification();
    // Seconds left until the next grant (negative once it is due; at once when the clock went back).
    float UpdateTimer() const;
    Routine RewardTimer();

    // The reminder as it is scheduled, with the scheduler's identifier `id`.
    static NotificationParams DailySpin(int id, float delaySeconds);
};

}  // namespace vx
