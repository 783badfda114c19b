#include "services/QuestSelection.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "services/GameData.h"
#include "services/SavedProgressKeys.h"

namespace vx {

std::string QuestSelection::HasQuestKey(int carIndex) { return keys::CarHasQuest(carIndex); }

std::string QuestSelection::SetQuestKey(int carIndex) { return keys::CarSetQuest(carIndex); }

std::string QuestSelection::ProgressKey(int carIndex, const QuestInfo& quest) {
    return keys::CarQuestProgress(carIndex, quest.Identity());
}

std::string QuestSelection::BeatenKey(const QuestInfo& quest) { return keys::QuestBeaten(quest.Identity()); }

QuestSelection::QuestSelection() : QuestSelection(GameData::Get().quests) {}

QuestSelection::QuestSelection(const std::vector<QuestInfo>& quests)
    : firstQuests(PlayerPrefs::GetInt(kFirstQuestsKey, 0)), quests(&quests) {}

void QuestSelection::SelectQuest(int carIndex) {
    if (PlayerPrefs::GetInt(HasQuestKey(carIndex)) == 1) {
        // A car keeps its quest until the reward is claimed, even when another car has beaten it meanwhile.
        PlayerPrefs::SetInt(kCurrentQuestKey, PlayerPrefs::GetInt(SetQuestKey(carIndex)));
        return;
    }
    RandomizeQuest(carIndex);
}

std::vector<int> QuestSelection::Candidates(int carIndex) const {
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(quests->size()); ++i) {
        const QuestInfo& quest = (*quests)[i];
        if (quest.RefersTo(carIndex) && PlayerPrefs::GetInt(BeatenKey(quest)) != 1) candidates.push_back(i);
    }
    return candidates;
}

void QuestSelection::RandomizeQuest(int carIndex) {
    const std::vector<int> candidates = Candidates(carIndex);
    if (candidates.empty()) {
        // The race runs without a quest; the car's own flag is left as it is.
        PlayerPrefs::SetInt(kCurrentQuestKey, -1);
        return;
    }

    const int count = static_cast<int>(candidates.size());
    int p;
    if (firstQuests < kIntroAssignments) {
        p = firstQuests;
        // The data is checked to prevent a short list here; should it happen anyway, the last candidate keeps
        // the introductory order going instead of reading past the list.
        if (p >= count) {
            Log::Warn("Quest selection: car {} has {} candidates, introductory assignment {} takes the last", carIndex,
                      count, p);
            p = count - 1;
        }
        firstQuests = PlayerPrefs::AddInt(kFirstQuestsKey, 1);
    } else {
        p = Random::Range(0, count);
    }

    const int q = candidates[p];
    PlayerPrefs::SetInt(kCurrentQuestKey, q);
    PlayerPrefs::SetInt(SetQuestKey(carIndex), q);
    PlayerPrefs::SetInt(ProgressKey(carIndex, (*quests)[q]), 0);
    PlayerPrefs::SetInt(HasQuestKey(carIndex), 1);
}

}  // namespace vx
