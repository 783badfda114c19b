/*
 * Builds the cover shown during a menu load and the fader used for a race's load. The cover is a
 * widget of one screen's canvas and starts hidden, with its spinner already set to play; the fader
 * has a canvas and a root object of its own. Callers that just need a fader go through the
 * accessor, which builds one when none is live.
 */
#include "scenes/LoadingCoverBuilder.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menus/SceneFader.h"
#include "scenes/UiBuilder.h"

namespace vx {

using U = UiBuilder;
using namespace theme;

GameObject& LoadingCoverBuilder::Build(Transform* parent) {
    auto& cover = U::Stretched("loadingPanel", parent);
    U::Fill(cover, {kBackdrop.r, kBackdrop.g, kBackdrop.b, 1}, 0, true);
    auto column = U::Stack::Column(&cover.transform(), {.spacing = 48});
    // A ring of dots, each lit in turn, so the cover shows that something is on its way.
    auto& spinner = column.Add(U::Create("LoadingSpinner", &cover.transform(), {140, 140}));
    constexpr int kDots = 8;
    constexpr float kPeriod = 0.96f;
    AnimationClip chase;
    chase.name = "Chase";
    chase.loop = true;
    chase.length = kPeriod;
    for (int i = 0; i < kDots; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kDots;
        const std::string name = "Dot" + std::to_string(i);
        U::Panel(name, &spinner.transform(), U::kCenter, {std::sin(a) * 56, std::cos(a) * 56}, {24, 24}, kGold, 12);
        const glm::vec4 dim{kGold.r, kGold.g, kGold.b, 0.2f};
        // The dots light up 0.12 apart and fade over 0.384. Dot 2 is dim until 0.24, gold at 0.25
        // and dim again at 0.624. Dot 7 starts at 0.84 and would end at 1.224, so its fade is cut
        // off at 0.96 to keep the keys inside the loop.
        const float lit = kPeriod * static_cast<float>(i) / kDots;
        AnimationTrack track;
        track.path = name;
        track.property = AnimationTrack::Property::Color;
        track.keys = {
            {0, dim}, {lit, dim}, {lit + 0.01f, kGold}, {std::min(kPeriod, lit + kPeriod * 0.4f), dim}, {kPeriod, dim}};
        chase.tracks.push_back(std::move(track));
    }
    auto& anim = spinner.AddComponent<Animator>();
    // Keeps the dots moving when the game's time scale is zero, as in a paused run.
    anim.useUnscaledTime = true;
    anim.AddState(std::move(chase));
    anim.defaultState = "Chase";
    column.Add(
        U::PlainLabel("LoadingText", &cover.transform(), U::kCenter, {}, {900, 100}, "loading", kHeadingSize, kWhite));
    cover.SetActive(false);
    return cover;
}

SceneFader& LoadingCoverBuilder::BuildSceneFader() {
    auto& root = GameObject::Create("SceneFader");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = SceneFader::kSortingOrder;
    root.AddComponent<RectTransform>();
    auto& fader = root.AddComponent<SceneFader>();
    fader.fadeCanvas = &root;
    return fader;
}

SceneFader& LoadingCoverBuilder::Fader() { return SceneFader::instance ? *SceneFader::instance : BuildSceneFader(); }

}  // namespace vx
