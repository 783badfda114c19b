#include <gtest/gtest.h>

#include <set>

#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "services/QuestSelection.h"

namespace vx {
namespace {

QuestInfo MakeQuest(std::string name, std::vector<bool> refers) {
    QuestInfo q;
    q.name = std::move(name);
    q.questText = QuestText::Get_AAA_scores;
    q.type = QuestInfo::Type::Scores;
    q.targetAmount = 100;
    q.reward = 50;
    q.carRefers = std::move(refers);
    return q;
}

// Three cars. Car 0 may take every quest but Q3, car 1 only Q1, Q3, Q5, Q7, and car 2 none.
class QuestSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        Random::InitState(7);
        for (int i = 0; i < 9; ++i) {
            const bool car0 = i != 3;
            const bool car1 = i % 2 == 1;
            quests.push_back(MakeQuest("Q" + std::to_string(i), {car0, car1, false}));
        }
    }

    // What the finish panel does when the reward is claimed.
    void Claim(int car) {
        const int q = PlayerPrefs::GetInt(QuestSelection::SetQuestKey(car));
        PlayerPrefs::SetInt(QuestSelection::HasQuestKey(car), 0);
        PlayerPrefs::SetInt(QuestSelection::BeatenKey(quests[q]), 1);
    }

    int CurrentQuest() const { return PlayerPrefs::GetInt(QuestSelection::kCurrentQuestKey); }

    std::vector<QuestInfo> quests;
};

TEST_F(QuestSelectionTest, KeysAreTheSavedProgressTexts) {
    EXPECT_EQ(QuestSelection::HasQuestKey(3), "Car3Has Quest");
    EXPECT_EQ(QuestSelection::SetQuestKey(12), "Car12Set Quest");
    EXPECT_EQ(QuestSelection::ProgressKey(0, quests[1]), "Car0QuestQ1 (QuestInfo)Current");
    EXPECT_EQ(QuestSelection::BeatenKey(quests[1]), "Quest BeatenQ1 (QuestInfo)");
}

TEST_F(QuestSelectionTest, AssignmentWritesTheCarsQuestAndResetsItsProgress) {
    PlayerPrefs::SetInt(QuestSelection::ProgressKey(0, quests[0]), 42);
    QuestSelection selection(quests);
    selection.SelectQuest(0);

    EXPECT_EQ(CurrentQuest(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::SetQuestKey(0)), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::HasQuestKey(0)), 1);
    ASSERT_TRUE(PlayerPrefs::HasKey(QuestSelection::ProgressKey(0, quests[0])));
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::ProgressKey(0, quests[0])), 0);
}

// The first five assignments of the game take positions 0..4 of the car's current candidate list, which has
// lost the quests beaten so far; the counter is shared by all cars; the sixth is random.
TEST_F(QuestSelectionTest, FiveIntroductoryAssignmentsThenRandom) {
    struct Step {
        int car;
        int expected;
    };
    // Car 0 refers to 0 1 2 4 5 6 7 8, car 1 to 1 3 5 7; every quest is claimed right after its assignment.
    const Step steps[] = {
        {0, 0},  // position 0 of 0 1 2 4 5 6 7 8
        {1, 3},  // position 1 of 1 3 5 7
        {0, 4},  // position 2 of 1 2 4 5 6 7 8
        {0, 6},  // position 3 of 1 2 5 6 7 8
        {0, 8},  // position 4 of 1 2 5 7 8
    };
    QuestSelection selection(quests);
    for (int i = 0; i < 5; ++i) {
        selection.SelectQuest(steps[i].car);
        EXPECT_EQ(CurrentQuest(), steps[i].expected) << "assignment " << i;
        EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::kFirstQuestsKey), i + 1);
        EXPECT_EQ(selection.firstQuests, i + 1);
        Claim(steps[i].car);
    }

    // From the sixth on the counter stays at 5 and the draw is uniform over the candidates.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        selection.RandomizeQuest(1);
        seen.insert(CurrentQuest());
    }
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::kFirstQuestsKey), 5);
    EXPECT_EQ(selection.firstQuests, 5);
    EXPECT_EQ(seen, (std::set<int>{1, 5, 7}));  // 3 is beaten
}

TEST_F(QuestSelectionTest, EachComponentReadsTheIntroductoryCountAtCreation) {
    PlayerPrefs::SetInt(QuestSelection::kFirstQuestsKey, 3);
    QuestSelection selection(quests);
    EXPECT_EQ(selection.firstQuests, 3);
    selection.SelectQuest(0);
    EXPECT_EQ(CurrentQuest(), 4);  // position 3 of 0 1 2 4 ...
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::kFirstQuestsKey), 4);
}

TEST_F(QuestSelectionTest, ShortCandidateListDuringIntroductionTakesTheLastCandidate) {
    PlayerPrefs::SetInt(QuestSelection::kFirstQuestsKey, 4);
    QuestSelection selection(quests);
    selection.SelectQuest(1);  // candidates 1 3 5 7: position 4 is past the end
    EXPECT_EQ(CurrentQuest(), 7);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::HasQuestKey(1)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::kFirstQuestsKey), 5);
}

TEST_F(QuestSelectionTest, CarKeepsItsQuestEvenWhenAnotherCarBeatItMeanwhile) {
    QuestSelection selection(quests);
    selection.SelectQuest(1);  // quest 1
    ASSERT_EQ(CurrentQuest(), 1);
    PlayerPrefs::SetInt(QuestSelection::ProgressKey(1, quests[1]), 60);

    // Another car races and claims quest 1; car 1 still holds it unclaimed.
    PlayerPrefs::SetInt(QuestSelection::BeatenKey(quests[1]), 1);
    PlayerPrefs::SetInt(QuestSelection::kCurrentQuestKey, 8);

    QuestSelection later(quests);
    later.SelectQuest(1);
    EXPECT_EQ(CurrentQuest(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::ProgressKey(1, quests[1])), 60);
    EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::kFirstQuestsKey), 1);  // no new assignment
}

TEST_F(QuestSelectionTest, NoCandidatesGivesMinusOneAndLeavesHasQuestAlone) {
    for (const QuestInfo& q : quests) PlayerPrefs::SetInt(QuestSelection::BeatenKey(q), 1);
    struct Case {
        const char* what;
        int car;
        std::optional<int> hasQuestBefore;
    };
    const Case cases[] = {
        {"car no quest refers to", 2, std::nullopt},
        {"car whose quests are all beaten", 0, std::nullopt},
        {"car whose flag was 0", 1, 0},
        {"index outside the catalogue", 99, std::nullopt},
        {"negative index", -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hasQuest = QuestSelection::HasQuestKey(c.car);
        PlayerPrefs::DeleteKey(hasQuest);
        if (c.hasQuestBefore) PlayerPrefs::SetInt(hasQuest, *c.hasQuestBefore);
        PlayerPrefs::SetInt(QuestSelection::kCurrentQuestKey, 5);

        QuestSelection selection(quests);
        selection.SelectQuest(c.car);
        EXPECT_EQ(CurrentQuest(), -1);
        EXPECT_EQ(PlayerPrefs::HasKey(hasQuest), c.hasQuestBefore.has_value());
        if (c.hasQuestBefore) {
            EXPECT_EQ(PlayerPrefs::GetInt(hasQuest), *c.hasQuestBefore);
        }
        EXPECT_FALSE(PlayerPrefs::HasKey(QuestSelection::SetQuestKey(c.car)));
        EXPECT_EQ(PlayerPrefs::GetInt(QuestSelection::kFirstQuestsKey), 0);
    }
}

TEST_F(QuestSelectionTest, BeatenQuestsNeverComeBack) {
    PlayerPrefs::SetInt(QuestSelection::kFirstQuestsKey, 5);
    QuestSelection selection(quests);
    // Play many assign-and-claim rounds on car 0: each claimed quest must never be handed out again.
    std::set<int> beaten;
    for (int round = 0; round < 8; ++round) {
        selection.SelectQuest(0);
        const int q = CurrentQuest();
        ASSERT_GE(q, 0) << "round " << round;
        EXPECT_NE(q, 3) << "quest 3 does not refer to car 0";
        EXPECT_FALSE(beaten.count(q)) << "quest " << q << " came back in round " << round;
        beaten.insert(q);
        Claim(0);
    }
    // All eight quests of car 0 are beaten now.
    selection.SelectQuest(0);
    EXPECT_EQ(CurrentQuest(), -1);
    // A value other than 1 does not count as beaten.
    PlayerPrefs::SetInt(QuestSelection::BeatenKey(quests[4]), 2);
    EXPECT_EQ(selection.Candidates(0), std::vector<int>{4});
}

}  // namespace
}  // namespace vx
