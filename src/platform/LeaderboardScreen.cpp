/*
 * Fills a fixed set of rows from a list of entries and then shows the panel; the rows set the
 * limit on what can appear.
 */
#include "platform/LeaderboardScreen.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"

namespace vx {

void LeaderboardScreen::Open(const std::string& playerName, const std::vector<Entry>& entries) {
    if (entries.size() > rows.size())
        Log::Warn("Leaderboards: {} boards but only {} rows on the screen; the rest are not shown", entries.size(),
                  rows.size());
    if (playerText) playerText->SetText(playerName);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        const bool used = i < entries.size();
        // With 5 rows and 3 entries, the last two are hidden, so a shorter list leaves nothing
        // behind from an earlier opening.
        if (row.root) row.root->SetActive(used);
        if (!used) continue;
        if (row.nameText) row.nameText->SetText(entries[i].title);
        // A dash means no score yet; a best of 0 is still printed as "0".
        if (row.scoreText) row.scoreText->SetText(entries[i].best ? std::to_string(*entries[i].best) : "-");
    }
    if (panel) panel->SetActive(true);
}

void LeaderboardScreen::Close() {
    if (panel) panel->SetActive(false);
}

bool LeaderboardScreen::isOpen() const { return panel && panel->activeSelf(); }

}  // namespace vx
