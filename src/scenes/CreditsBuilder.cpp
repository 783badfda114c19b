/*
 * Builds the credits menu and registers it as a scene under its menu name. Build takes the canvas,
 * root and header from the common menu shell, creates the controller, then stacks the credit cards
 * in a column. The controller receives the page addresses from the game data, and the keys on the
 * cards and in the header only forward clicks to it. It must therefore exist before the listeners
 * are added.
 */
#include "scenes/CreditsBuilder.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "menus/CreditsController.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/GameData.h"
#include "services/Menus.h"

namespace vx {

namespace {

using U = UiBuilder;
using Stack = UiBuilder::Stack;
using namespace theme;

// One credit: what was done, by whom, and optionally a key to their page.
GameObject& Credit(const char* name, Transform* parent, LocaleKey role, std::string_view who,
                   const char* keyName = nullptr, Button** key = nullptr) {
    auto& card = U::Panel(name, parent, U::kCenter, {}, {900, 170}, kPanel, 40);
    // The texts take the card's width but for the key's room.
    const float width = keyName ? 600 : 820;
    // The x position is the text's centre, hence half the width. With a key the text spans 40 to
    // 640 of the card's 900 and the key 695 to 865; without one it ends at 860.
    U::PlainLabel("Role", &card.transform(), U::kLeft, {40 + width / 2, 30}, {width, 56}, role, kSmallSize, kMuted,
                  true, TextAnchor::MiddleLeft);
    // The names stay on their one line under the role, smaller when they are many.
    Text& names = U::PlainValue("Who", &card.transform(), U::kLeft, {40 + width / 2, -26}, {width, 70}, who, kBodySize,
                                kWhite, true, TextAnchor::MiddleLeft);
    names.wrap = false;
    names.bestFit = true;
    names.minFontSize = kSmallSize - 8;
    // A caller that passes keyName must pass key too, since it is written through here. Without
    // keyName, key stays untouched.
    if (keyName)
        *key = &U::SymbolKey(keyName, &card.transform(), U::kRight, {-120, 0}, {170, 110}, kBlue, "\u25B6", 52);
    return card;
}

}  // namespace

void CreditsBuilder::Build(Scene&) {
    const GameData& data = GameData::LoadDefault();
    BuildSoundManager();
    const U::MenuScreen shell = U::MenuScreenShell("credits");
    auto& canvasGo = *shell.canvasObject;
    auto& canvas = *shell.canvas;
    Transform* root = shell.root;
    const U::Header& header = shell.header;

    auto& cc = GameObject::Create("CreditsController").AddComponent<CreditsController>();
    cc.coinText = header.coins;
    cc.screen = &canvasGo;
    cc.soundtrackUrl = data.build.soundtrack;
    cc.specialThanksUrl = data.build.specialThanks;
    cc.soundtrackSound = LoadSound("button_click");
    cc.specialThanksSound = LoadSound("button_click");
    cc.backSound = LoadSound("button_back");
    // Capturing the reference cc binds to the component itself, not to a local of Build, so the
    // listener works after Build returns, for as long as the controller lives.
    header.back->onClick.AddListener([&cc] { cc.BackToMenu(); });

    // The five entries are 150, 120, 170, 170 and 120 high, 730 together, leaving 150 of the 880
    // for spacing.
    auto& list = U::Create("CreditsList", root, {900, 880});
    Transform* l = &list.transform();
    auto column = Stack::Column(l, {.anchor = U::kTop, .justify = Stack::Justify::Start});
    column.Add(U::Value("Logo", l, U::kCenter, {}, {900, 150}, "VRELLIX", 120, kGold));
    column.Add(U::PlainLabel("madeBy", l, U::kCenter, {}, {860, 120}, "madeBy", kBodySize, kWhite, false));
    Button* soundtrack = nullptr;
    Button* thanks = nullptr;
    column.Add(Credit("Soundtrack", l, "soundtrack", "Kai Ostrander", "soundtrackButton", &soundtrack));
    column.Add(
        Credit("SpecialThanks", l, "specialThanks", "Mira Solberg & the testers", "specialThanksButton", &thanks));
    column.Add(U::PlainValue("BuiltWith", l, U::kCenter, {}, {860, 120},
                             "SDL2 \u00B7 OpenGL ES \u00B7 OpenAL Soft \u00B7 Bullet \u00B7 SQLite \u00B7 SDL_ttf", 32,
                             kMuted, false));
    // Both pointers are set by now, because both Credit calls above pass a key name.
    soundtrack->onClick.AddListener([&cc] { cc.Soundtrack(); });
    thanks->onClick.AddListener([&cc] { cc.SpecialThanks(); });
    U::Orient(canvas, list, {U::kCenter, {0, 60}, U::kCenter}, {U::kCenter, {0, -90}, U::kCenter});

    cc.loadingPanel = &LoadingCoverBuilder::Build(root);
}

void CreditsBuilder::Register() { SceneManager::Register(std::string(MenuName(Menus::Credits)), Build); }

}  // namespace vx
