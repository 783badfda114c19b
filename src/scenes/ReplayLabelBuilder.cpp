#include "scenes/ReplayLabelBuilder.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiTheme.h"

namespace vx {

GameObject& ReplayLabelBuilder::Build() {
    using U = UiBuilder;
    auto& root = GameObject::Create("ReplayLabel");
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    // Below the race's score and clear of its pause button; the panel takes no taps (Panel fills without raycast).
    auto& panel = U::Panel("ReplayTag", &root.transform(), U::kTopLeft, {30, -200}, {300, 84}, theme::kRed,
                           theme::kCornerRadius, U::kTopLeft);
    U::PlainLabel("ReplayText", &panel.transform(), U::kCenter, {0, 0}, {280, 70}, "replayLabel", theme::kSmallSize);
    DontDestroyOnLoad(root);
    return root;
}

}  // namespace vx
