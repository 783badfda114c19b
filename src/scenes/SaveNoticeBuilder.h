#pragma once
#include <string_view>

#include "engine/GameObject.h"

namespace vx {

// The small notice that progress cannot be saved now (a full disk, a read-only or locked save file): a strip at the
// top of the screen, above every scene's canvas and below the ad screen, that lets every tap through. The engine
// set-up shows it while saved progress cannot be written and hides it once everything is saved again.
class SaveNoticeBuilder {
public:
    static constexpr int kSortingOrder = 900;
    static constexpr const char* kName = "SaveNotice";
    // Builds the notice, hidden; it lives across scene loads.
    static GameObject& Build();
    // Shows the notice, or hides it. The reason ("the disk is full") is the log's; the notice says what it means
    // for the player, in their language.
    static void Show(GameObject& notice, bool shown, std::string_view reason);
};

}  // namespace vx
