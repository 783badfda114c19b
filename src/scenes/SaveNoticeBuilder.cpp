#include "scenes/SaveNoticeBuilder.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiTheme.h"

namespace vx {

namespace {
using U = UiBuilder;
constexpr const char* kPanelName = "SaveNoticePanel";
constexpr const char* kReasonName = "SaveNoticeReason";
}  // namespace

GameObject& SaveNoticeBuilder::Build() {
    auto& root = GameObject::Create(kName);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    // Clear of the race's score and pause button, which sit right at the top.
    auto& panel = U::Panel(kPanelName, &root.transform(), U::kTop, {0, -250}, {900, 130}, theme::kPanelSolid,
                           theme::kCornerRadius, U::kTop);
    Transform* p = &panel.transform();
    U::Panel("SaveNoticeMark", p, U::kLeft, {52, 0}, {16, 90}, theme::kRed, 8);
    U::Label("SaveNoticeTitle", p, U::kTop, {20, -40}, {800, 56}, "saveNoticeTitle", theme::kSmallSize, theme::kWhite,
             true, TextAnchor::MiddleCenter, theme::kNoOutline);
    // Why (a full disk, a read-only file) goes to the log; the player is told what it means for them.
    U::Label(kReasonName, p, U::kBottom, {20, 36}, {800, 48}, "saveNoticeHint", 30, theme::kMuted, false,
             TextAnchor::MiddleCenter, theme::kNoOutline);
    panel.SetActive(false);
    DontDestroyOnLoad(root);
    return root;
}

void SaveNoticeBuilder::Show(GameObject& notice, bool shown, std::string_view) {
    if (Transform* panel = notice.transform().Find(kPanelName)) panel->gameObject().SetActive(shown);
}

}  // namespace vx
