/*
 * Translates quest enums to and from their data-file names, and to localization keys, mostly
 * through two constant tables searched row by row. The enum-to-string functions return an empty
 * view for an unknown value, and the name parsers return nullopt, so callers can tell bad data
 * from a real value. The views point at string literals and stay valid for the whole run.
 */
#include "services/QuestInfo.h"

#include <array>

namespace vx {

namespace {

struct TextRow {
    QuestText text;
    std::string_view name;
    std::string_view key;
    QuestInfo::Type type;
};

// A new QuestText needs both a row here and a higher kQuestTextCount. Too many rows fail to
// compile, but a missing one leaves a zeroed row with an empty name, which QuestTextFromName would
// match for empty input.
constexpr std::array<TextRow, kQuestTextCount> kTexts = {{
    {QuestText::Get_AAA_scores, "Get_AAA_scores", "getScores", QuestInfo::Type::Scores},
    {QuestText::Gain_scores, "Gain_scores", "gainScores", QuestInfo::Type::Scores},
    {QuestText::Make_AAA_walltaps, "Make_AAA_walltaps", "makeWalltaps", QuestInfo::Type::WallTap},
    {QuestText::Make_AAA_three_sixty_turns, "Make_AAA_three_sixty_turns", "make360", QuestInfo::Type::Turn360},
    {QuestText::Hit_AAA_balls, "Hit_AAA_balls", "hitBalls", QuestInfo::Type::Ball},
    {QuestText::Watch_AAA_Ads, "Watch_AAA_Ads", "watchAds", QuestInfo::Type::Ads},
    {QuestText::Watch_an_ad, "Watch_an_ad", "watchAnAd", QuestInfo::Type::Ads},
}};

struct TypeRow {
    QuestInfo::Type type;
    std::string_view name;
    std::string_view key;
};

constexpr std::array<TypeRow, 5> kTypes = {{
    {QuestInfo::Type::Turn360, "Turn360", "turn360"},
    {QuestInfo::Type::WallTap, "WallTap", "walltaps"},
    {QuestInfo::Type::Ball, "Ball", "ball"},
    {QuestInfo::Type::Scores, "Scores", "score"},
    {QuestInfo::Type::Ads, "Ads", "adsCars"},
}};

// Compares the stored enum instead of indexing by it, so row order is free and an out-of-range
// value yields null.
const TextRow* FindText(QuestText text) {
    for (const auto& row : kTexts) {
        if (row.text == text) return &row;
    }
    return nullptr;
}

const TypeRow* FindType(QuestInfo::Type type) {
    for (const auto& row : kTypes) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

}  // namespace

// QuestSelection builds its progress and beaten keys from this string, so changing the suffix
// would orphan saved progress just as a rename does.
std::string QuestInfo::Identity() const { return name + " (QuestInfo)"; }

bool QuestInfo::RefersTo(int carIndex) const {
    // The bounds are tested before the element is read: with three entries, index 2 reads the last
    // one, while -1 and 3 give false.
    return carIndex >= 0 && carIndex < static_cast<int>(carRefers.size()) && carRefers[carIndex];
}

std::string_view QuestTextName(QuestText text) {
    const TextRow* row = FindText(text);
    return row ? row->name : std::string_view{};
}

std::optional<QuestText> QuestTextFromName(std::string_view name) {
    for (const auto& row : kTexts) {
        if (row.name == name) return row.text;
    }
    return std::nullopt;
}

std::string_view QuestDurationName(QuestDuration duration) {
    switch (duration) {
        case QuestDuration::OneRun:
            return "OneRun";
        case QuestDuration::Sum:
            return "Sum";
    }
    return {};
}

std::optional<QuestDuration> QuestDurationFromName(std::string_view name) {
    // The match is exact and case-sensitive, so "sum" gives nullopt.
    if (name == "OneRun") return QuestDuration::OneRun;
    if (name == "Sum") return QuestDuration::Sum;
    return std::nullopt;
}

std::string_view QuestTypeName(QuestInfo::Type type) {
    const TypeRow* row = FindType(type);
    return row ? row->name : std::string_view{};
}

std::optional<QuestInfo::Type> QuestTypeFromName(std::string_view name) {
    for (const auto& row : kTypes) {
        if (row.name == name) return row.type;
    }
    return std::nullopt;
}

std::string_view QuestTextKey(QuestText text) {
    const TextRow* row = FindText(text);
    return row ? row->key : std::string_view{};
}

std::string_view QuestTypeKey(QuestInfo::Type type) {
    const TypeRow* row = FindType(type);
    return row ? row->key : std::string_view{};
}

QuestInfo::Type QuestTypeOfText(QuestText text) {
    const TextRow* row = FindText(text);
    // An unknown text falls back to Scores, the same default that QuestInfo::type starts with.
    return row ? row->type : QuestInfo::Type::Scores;
}

}  // namespace vx
