#include "scenes/SaveNoticeBuilder.h"

#include <cctype>
#include <string>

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
    U::Value("SaveNoticeTitle", p, U::kTop, {20, -40}, {800, 56}, "Progress cannot be saved right now",
             theme::kSmallSize, theme::kWhite, true, TextAnchor::MiddleCenter, theme::kNoOutline);
    U::Value(kReasonName, p, U::kBottom, {20, 36}, {800, 48}, "", 30, theme::kMuted, false, TextAnchor::MiddleCenter,
             theme::kNoOutline);
    panel.SetActive(false);
    DontDestroyOnLoad(root);
    return root;
}

void SaveNoticeBuilder::Show(GameObject& notice, bool shown, std::string_view reason) {
    Transform* panel = notice.transform().Find(kPanelName);
    if (!panel) return;
    if (shown) {
        if (Transform* r = panel->Find(kReasonName))
            if (auto* text = r->gameObject().GetComponent<Text>()) {
                std::string line(reason);
                if (!line.empty()) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
                text->SetText(line.empty() ? line : line + "; the game keeps trying");
            }
    }
    panel->gameObject().SetActive(shown);
}

}  // namespace vx
