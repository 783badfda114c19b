/*
 * Builds the reveal scene in one pass: sound and lighting first, then one controller object that
 * receives the car data, sounds and colours, then the canvas. The widgets whose content or
 * visibility depends on the won car are stored back into the controller as pointers. The car
 * reaches the screen in steps: the model builder makes it under the stage, a preview camera looks
 * at the stage, and the view's image shows the picture.
 */
#include "scenes/RouletteNewCarBuilder.h"

#include <string>

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "menus/CarPreview.h"
#include "menus/NewCarMenuController.h"
#include "scenes/CarPreviewBuilder.h"
#include "scenes/GarageBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiTheme.h"
#include "services/GameData.h"
#include "services/Localize.h"

namespace vx {

using U = UiBuilder;
namespace t = theme;

namespace {
// The badge breathes, so the eye finds it.
void Pulse(GameObject& go) {
    AnimationClip clip;
    clip.name = "Pulse";
    clip.loop = true;
    clip.length = 1;
    AnimationTrack track;
    track.property = AnimationTrack::Property::Scale;
    // The first and last keys are equal, so the loop restarts without a jump. Halfway, at 0.5 s,
    // the badge is 12% larger: 230 x 100 shows as about 258 x 112.
    track.keys = {{0, {1, 1, 1, 0}}, {0.5f, {1.12f, 1.12f, 1, 0}}, {1, {1, 1, 1, 0}}};
    clip.tracks.push_back(std::move(track));
    auto& anim = go.AddComponent<Animator>();
    anim.AddState(std::move(clip));
    // Has to equal the clip's name. The clip was moved away above, so the name is spelled out
    // again.
    anim.defaultState = "Pulse";
}
}  // namespace

void RouletteNewCarBuilder::Build(Scene&) {
    const GameData& data = GameData::LoadDefault();
    BuildSoundManager();
    CarPreviewBuilder::BuildLighting();

    auto& revealGo = GameObject::Create("NewCarMenuController");
    auto& n = revealGo.AddComponent<NewCarMenuController>();
    n.carsSO = data.cars;
    n.quests = data.quests;
    n.carGroupsCount = data.groups.CarGroupsCount();
    n.rarityColors = {t::kCommon, t::kRare, t::kEpic};
    n.backSound = LoadSound("button_back");
    n.startGameSound = LoadSound("start_game");
    n.newCarSound = LoadSound("new_car");

    // Every car's model stands at the stage's centre; the reveal shows the won one.
    auto& stage = GameObject::Create("RevealStage");
    Transform* stageT = &stage.transform();
    const GameData* cars = &data;
    // This may run long after Build has returned, so it copies two pointers instead of referring
    // to the local stageT; the game data and the stage must outlive the controller. The index i
    // picks both the car and its rarity colour and is not range-checked here.
    n.modelBuilder = [cars, stageT](int i) -> GameObject* {
        // Tilted towards the viewer, the plate would cut a flat shadow: the model goes without.
        return &CarPreviewBuilder::Model(cars->cars[i], stageT, GarageBuilder::RarityColor(i), false);
    };

    auto& canvasGo = GameObject::Create("Canvas");
    // The whole screen stays on the window in landscape too (the canvas matches the window's height there).
    U::ScreenCanvas(canvasGo);
    Transform* root = &canvasGo.transform();
    GarageBuilder::Backdrop(root);
    n.coinText = &GarageBuilder::TopBar(root, "youWon", [&n] { n.BackToRoulette(); });

    auto& view = U::Create("View", root, U::kCenter, {0, 240}, {1080, 1000});
    auto& image = U::Fill(view, t::kWhite);
    auto& preview = revealGo.AddComponent<CarPreview>();
    preview.views.push_back({&image, &stage, nullptr, nullptr});
    preview.slots.push_back(CarPreviewBuilder::Slot("PreviewCamera", 30));
    // From 14.5 back, a pitch of 12 degrees drops the line of sight by about 3.1, so from a height
    // of 3.6 it crosses the centre about 0.5 above the floor. Change offset and pitch together.
    preview.cameraOffset = {0, 3.6f, -14.5f};
    preview.cameraEuler = {12, 0, 0};
    n.preview = &preview;

    auto& badge = U::Panel("newImage", root, U::kCenter, {-330, 640}, {230, 100}, t::kGold, 50);
    GarageBuilder::Caption("Text", &badge.transform(), U::kCenter, {0, 2}, {230, 100}, "newCar", t::kButtonSize,
                           t::kTextOnGold);
    Pulse(badge);
    n.newImage = &badge;

    // Empty, because the won car is not known while the scene is built. The lines stack without
    // overlap: the name covers -295 to -425, the rarity -425 to -495, the owned note -505 to -575,
    // and the key starts at -595.
    n.carNameText =
        &GarageBuilder::Plain("carNameText", root, U::kCenter, {0, -360}, {1000, 130}, "", t::kTitleSize, t::kWhite);
    n.carGroupText =
        &GarageBuilder::Caption("carGroupText", root, U::kCenter, {0, -460}, {700, 70}, "", t::kBodySize, t::kCommon);
    n.localizeRarity = U::LocalizeOf(n.carGroupText);
    n.alreadyOwnedText = &GarageBuilder::Caption("alreadyOwnedText", root, U::kCenter, {0, -540}, {900, 70},
                                                 "alreadyOwned", t::kBodySize, t::kMuted, false)
                              .gameObject();
    n.playButton = &GarageBuilder::Key("playButton", root, U::kCenter, {0, -680}, {640, 170}, t::kGreen, "play",
                                       t::kHeadingSize, [&n] { n.StartGame(); });
}

}  // namespace vx
