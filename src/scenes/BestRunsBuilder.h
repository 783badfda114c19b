#pragma once

namespace vx {

class GameObject;
class Transform;

// The best run kept of each map, offered from the main menu: a panel over the screen with one key per map that has
// one (its name and score; the key plays it back) and a close key. Built when asked, from what the program keeps
// (Application::bestRuns); gone when closed.
class BestRunsBuilder {
public:
    static constexpr int kSortingOrder = 900;  // over the menu and its dialogs, under the fade
    // The main menu's key that opens the panel, at the top, left of the settings.
    static void AddKey(Transform* root);
    static GameObject& Show();
};

}  // namespace vx
