/*
 * Builds the best-runs panel anew each time it is opened and keeps nothing between openings. Show
 * puts a canvas and a cover under one root, then one row for each entry Application::bestRuns
 * returns, and a row's key passes its map to Application::watchBest. Both are optional hooks:
 * without the first the list is empty, without the second a tap on a row does nothing. The close
 * key destroys the root.
 */
#include "scenes/BestRunsBuilder.h"

#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "scenes/UiBuilder.h"
#include "services/LocaleKeys.h"

namespace vx {

namespace {
using U = UiBuilder;
using namespace theme;
constexpr float kRowHeight = 96;
constexpr float kRowGap = 10;
}  // namespace

void BestRunsBuilder::AddKey(Transform* root) {
    U::SymbolKey("bestRunsButton", root, U::kTopRight, {-251, -105}, {130, 130}, kPanelSolid, "\u25B6", 64,
                 [] { Show(); });
}

GameObject& BestRunsBuilder::Show() {
    auto& root = GameObject::Create("BestRunsScreen");
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    auto& panel = U::Stretched("BestRunsPanel", &root.transform());
    U::Fill(panel, kCover, 0, true);
    Transform* p = &panel.transform();
    U::PlainLabel("BestRunsTitle", p, {0.5f, 1}, {0, -110}, {1000, 110}, "bestRuns", 72, kWhite, true,
                  TextAnchor::MiddleCenter);
    const auto runs = Application::bestRuns ? Application::bestRuns() : std::vector<Application::BestRun>{};
    // Top edge of the next row, counted down from the panel's top. Each key is placed half a row
    // lower, so with a step of 96 + 10 the rows stand at -308, -414, -520.
    float y = -260;
    for (std::size_t i = 0; i < runs.size(); ++i, y -= kRowHeight + kRowGap) {
        const std::string n = std::to_string(i);
        // A copy, because the key's callback runs long after the local list of runs is gone.
        const std::string map = runs[i].map;
        auto& row = U::Key("bestRun" + map, p, {0.5f, 1}, {0, y - kRowHeight / 2}, {900, kRowHeight},
                           i % 2 ? kCardAlt : kCard, "", 0, [map] {
                               if (Application::watchBest) Application::watchBest(map);
                           });
        // A map without a title key still gets a row, labelled with its raw name.
        if (auto key = MapTitleKey(map))
            U::PlainLabel("BestRunName" + n, &row.transform(), {0, 0.5f}, {260, 0}, {460, kRowHeight}, *key, 44, kWhite,
                          true, TextAnchor::MiddleLeft);
        else
            U::PlainValue("BestRunName" + n, &row.transform(), {0, 0.5f}, {260, 0}, {460, kRowHeight}, map, 44, kWhite,
                          true, TextAnchor::MiddleLeft);
        U::PlainValue("BestRunScore" + n, &row.transform(), {1, 0.5f}, {-160, 0}, {260, kRowHeight},
                      std::to_string(runs[i].score), 44, kGold, true, TextAnchor::MiddleRight);
    }
    GameObject* self = &root;
    auto& close = U::Key("bestRunsCloseButton", p, U::kBottom, {0, 110}, {480, 120}, kRed, "close", 48,
                         [self] { Destroy(*self); });
    (void)close;
    return root;
}

}  // namespace vx
