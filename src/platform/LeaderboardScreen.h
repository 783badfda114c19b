#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

class Button;
class GameObject;
class Text;

// The local platform's leaderboard screen: one row per leaderboard with its best score, over everything else,
// until its close button. The widgets are built by the scene side (scenes/LeaderboardScreenBuilder); this
// component sits on that canvas and stays active, only `panel` is shown and hidden.
class LeaderboardScreen : public Behaviour {
public:
    struct Row {
        GameObject* root = nullptr;
        Text* nameText = nullptr;
        Text* scoreText = nullptr;
    };
    struct Entry {
        std::string title;
        std::optional<int64_t> best;  // none: no score yet
    };

    GameObject* panel = nullptr;
    Text* titleText = nullptr;
    Text* playerText = nullptr;
    std::vector<Row> rows;          // built once; rows beyond the entries are hidden
    Button* closeButton = nullptr;  // its click is wired to Close()

    void Open(const std::string& playerName, const std::vector<Entry>& entries);
    void Close();
    bool isOpen() const;
};

}  // namespace vx
