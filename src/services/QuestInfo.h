#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Whether a quest's target must be reached within one run or is summed over runs.
enum class QuestDuration {
    OneRun = 0,
    Sum = 1,
};

// Which text describes the quest on the finish panel; "AAA" in a text stands for the target amount.
enum class QuestText {
    Get_AAA_scores = 0,
    Gain_scores = 1,
    Make_AAA_walltaps = 2,
    Make_AAA_three_sixty_turns = 3,
    Hit_AAA_balls = 4,
    Watch_AAA_Ads = 5,
    Watch_an_ad = 6,
};

inline constexpr int kQuestTextCount = 7;

// One quest of the quest list. Quest indices in saved progress are positions in that list.
struct QuestInfo {
    // Which event advances the quest. There is no value 0.
    enum class Type {
        Turn360 = 1,
        WallTap = 2,
        Ball = 3,
        Scores = 4,
        Ads = 5,
    };

    // The asset's own name; it forms the quest identity, so renaming a quest loses its saved progress.
    std::string name;
    QuestText questText = QuestText::Get_AAA_scores;
    QuestDuration questDuration = QuestDuration::OneRun;
    Type type = Type::Scores;
    int targetAmount = 0;
    int reward = 0;
    // Which cars may be given this quest, indexed by car index; one element per catalogue entry.
    std::vector<bool> carRefers;

    // The text form of the quest used inside saved-progress keys: the asset name with its type name, as the
    // editor renders an asset ("Quest07 (QuestInfo)"). Unique per quest and the same in every session.
    std::string Identity() const;
    // True when the quest may be given to that car; false for an index outside carRefers.
    bool RefersTo(int carIndex) const;
};

// Names exactly as written in the data files.
std::string_view QuestTextName(QuestText text);
std::optional<QuestText> QuestTextFromName(std::string_view name);
std::string_view QuestDurationName(QuestDuration duration);
std::optional<QuestDuration> QuestDurationFromName(std::string_view name);
std::string_view QuestTypeName(QuestInfo::Type type);
std::optional<QuestInfo::Type> QuestTypeFromName(std::string_view name);

// Localization key of the finish-panel text ("getScores", ..., "gainScores" for Gain_scores).
std::string_view QuestTextKey(QuestText text);
// Localization key of the quest-type label of the quest panel ("turn360", "walltaps", "ball", "score",
// "adsCars").
std::string_view QuestTypeKey(QuestInfo::Type type);
// The type a text talks about: a quest whose text and type disagree would promise one thing and count
// another.
QuestInfo::Type QuestTypeOfText(QuestText text);

}  // namespace vx
