#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "services/LevelSettings.h"
#include "services/QuestInfo.h"

namespace vx {

// Puts the saved progress back to the state of a first start: coins, unlocks, best scores, tutorials, gifts, quest
// progress and the gift car all start again. The player's settings (consent, quality, mute, language, difficulty)
// and the roulette's counters are kept.
class FirstLaunchScript : public Behaviour {
public:
    std::vector<LevelSettings> cars;
    // Catalogue entries from index 1 up to carsLength - 1 are locked again.
    int carsLength = 0;
    std::vector<QuestInfo> quests;

    void SetFirstStart() const;

    // What a reset changed: every key it deleted or whose value it changed, with the value it had before.
    struct Change {
        std::string key;
        std::string before;  // "(absent)" for a key that did not exist
        std::string after;   // "(deleted)" for a key it deleted
    };
    // The reset itself, for the in-game button and `vrellix prefs reset`; returns what it changed.
    static std::vector<Change> Reset(const std::vector<LevelSettings>& cars, int carsLength,
                                     const std::vector<QuestInfo>& quests);
};

}  // namespace vx
