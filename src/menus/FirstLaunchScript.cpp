/*
 * Rewrites the saved keys of a game in progress to their first-start values and reports what that
 * changed. Reset copies the whole store as text, writes the new values inside one transaction,
 * saves, copies the store again and compares the two copies. The report therefore comes from the
 * store itself and not from the list of writes, so a key that already held its new value does not
 * appear in it. SetFirstStart runs the same reset on the component's own lists and drops the
 * report.
 */
#include "menus/FirstLaunchScript.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "services/Levels.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {

// Integers and strings both become text, so two values are compared by how they read and not by
// their stored type.
std::string Shown(const PlayerPrefs::Entry& e) { return e.isString ? e.stringValue : std::to_string(e.intValue); }

std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    for (const auto& e : PlayerPrefs::List()) out.emplace(e.key, Shown(e));
    return out;
}

}  // namespace

void FirstLaunchScript::SetFirstStart() const { Reset(cars, carsLength, quests); }

std::vector<FirstLaunchScript::Change> FirstLaunchScript::Reset(const std::vector<LevelSettings>& cars, int carsLength,
                                                                const std::vector<QuestInfo>& quests) {
    // Has to be taken before the first write, as it is the only record of the old values.
    const auto before = Snapshot();
    {
        // All or nothing: a reset cut short must not leave a half-new game.
        PlayerPrefs::Transaction all;
        PlayerPrefs::DeleteKey(keys::kLastEnter);
        PlayerPrefs::DeleteKey(keys::kFirstGiftTime);
        for (auto key : {keys::kGiftCount, keys::kHasMagnet, keys::kHasShield, keys::kAllTempCarShown,
                         keys::kTutorialWallTapCount})
            PlayerPrefs::SetInt(key, 0);
        PlayerPrefs::SetInt(keys::kTemporaryGiftRaceCount, 6);
        PlayerPrefs::SetInt(keys::kTemporaryGift, 0);
        PlayerPrefs::SetInt(keys::kRaceCount, 0);
        PlayerPrefs::SetInt(keys::kGameStartedFirstTime, 1);
        for (auto key : {keys::kShownFirstTutorial, keys::kShown360Tutorial, keys::kShownWallTapTutorial,
                         keys::kShownZombieTutorial, keys::kFirstLaunchCoinReward, keys::kCoins, keys::kAdsShownCount,
                         keys::kTempMagnet, keys::kRaceCountOnStartMagnetReward, keys::kTempShield,
                         keys::kRaceCountOnStartShieldReward})
            PlayerPrefs::SetInt(key, 0);
        // The smaller bound keeps the index inside the catalogue: with carsLength 5 and 3 cars,
        // entries 1 and 2 are locked. A carsLength of 1 or less locks none.
        const int locked = std::min(carsLength, static_cast<int>(cars.size()));
        for (int i = 1; i < locked; ++i) {
            PlayerPrefs::SetInt(keys::CarUnlock(cars[static_cast<std::size_t>(i)].carName), 0);
            PlayerPrefs::SetInt(keys::ShownTempCar(cars[static_cast<std::size_t>(i)].carName), 0);
        }
        for (Levels level : AllLevels()) PlayerPrefs::SetInt(keys::BestScore(LevelName(level)), 0);
        // The locking loop starts at 1, so entry 0 gets its unlocked value here.
        if (!cars.empty()) PlayerPrefs::SetInt(keys::CarUnlock(cars[0].carName), 1);
        PlayerPrefs::SetInt(keys::kCurrentCar, 0);
        PlayerPrefs::SetInt(keys::kRate, 0);
        PlayerPrefs::SetInt(keys::kFirstQuests, 0);
        for (int c = 0; c < static_cast<int>(cars.size()); ++c)
            for (const QuestInfo& q : quests) {
                // Progress is stored per car and quest, but the beaten flag per quest only, so
                // each car's pass writes that flag again with the same 0.
                const std::string identity = q.Identity();
                PlayerPrefs::SetInt(keys::CarHasQuest(c), 0);
                PlayerPrefs::SetInt(keys::QuestBeaten(identity), 0);
                PlayerPrefs::SetInt(keys::CarQuestProgress(c, identity), 0);
            }
    }
    PlayerPrefs::Save();

    std::vector<Change> changes;
    const auto after = Snapshot();
    // This pass finds deleted and altered keys: a balance of 250 gives the entry "250" to "0".
    // Keys that are new can't be found from the old copy, so the second pass looks for them from
    // the other side.
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        if (it == after.end())
            changes.push_back({key, value, "(deleted)"});
        else if (it->second != value)
            changes.push_back({key, value, it->second});
    }
    for (const auto& [key, value] : after)
        if (!before.contains(key)) changes.push_back({key, "(absent)", value});
    Log::Info("saved progress reset to a first start: {} values changed", changes.size());
    return changes;
}

}  // namespace vx
