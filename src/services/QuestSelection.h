#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "services/QuestInfo.h"
#include "services/SavedProgressKeys.h"

namespace vx {

// Gives a car its quest before a race. Every component that starts a race (the run controller, the main menu,
// the garage and the new-car reveal) owns one, made when the component is created, so that each reads
// "FirstQuests" at its own creation and they all select the same way.
class QuestSelection {
public:
    // The first five assignments of the whole game hand out candidates 0, 1, 2, 3, 4 in turn.
    static constexpr int kIntroAssignments = 5;

    static constexpr std::string_view kCurrentQuestKey = keys::kCurrentQuest;
    static constexpr std::string_view kFirstQuestsKey = keys::kFirstQuests;
    static constexpr std::string_view kBeatenPrefix = keys::kQuestBeaten;

    // "Car" + car index + "Has Quest": the car has a quest whose reward is not claimed yet.
    static std::string HasQuestKey(int carIndex);
    // "Car" + car index + "Set Quest": the quest index of the car's quest.
    static std::string SetQuestKey(int carIndex);
    // "Car" + car index + "Quest" + quest identity + "Current": the car's progress on that quest.
    static std::string ProgressKey(int carIndex, const QuestInfo& quest);
    // "Quest Beaten" + quest identity: the reward was claimed; no car is given the quest again.
    static std::string BeatenKey(const QuestInfo& quest);

    // Uses the game's quest list.
    QuestSelection();
    // Uses the given quest list, which must outlive this object.
    explicit QuestSelection(const std::vector<QuestInfo>& quests);

    // Makes the quest of the car the current quest, assigning one if the car has none. Afterwards
    // "Current Quest" holds a quest index, or -1 when no quest can be given to the car.
    void SelectQuest(int carIndex);
    // Assigns a new quest to the car from its candidates.
    void RandomizeQuest(int carIndex);
    // The car's candidates: quest indices in ascending order that refer to the car and are not beaten.
    std::vector<int> Candidates(int carIndex) const;

    // Copy of "FirstQuests" as read at creation, advanced by the introductory assignments.
    int firstQuests = 0;

private:
    const std::vector<QuestInfo>* quests;
};

}  // namespace vx
