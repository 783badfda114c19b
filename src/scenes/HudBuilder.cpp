#include "scenes/HudBuilder.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "menus/OrientationLayout.h"
#include "run/ButtonFlick.h"
#include "run/GameManager.h"
#include "run/PlayerMovementScript.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/Localize.h"
#include "services/Tags.h"

namespace vx {

namespace {

using U = UiBuilder;
using namespace theme;

// The crack the driver leaves on the glass: bright jagged lines from a centre, drawn once into a texture.
std::shared_ptr<Texture> CrackTexture() {
    // Four zero bytes per pixel, so whatever the lines don't touch stays transparent. Rays start
    // at 128 and take at most 125 steps of one pixel, which ends them no further than 253; a
    // smaller square would need shorter rays.
    const int n = 256;
    std::vector<unsigned char> px(static_cast<size_t>(n * n * 4), 0);
    auto plot = [&](int x, int y, unsigned char a) {
        if (x < 0 || y < 0 || x >= n || y >= n) return;
        unsigned char* p = &px[static_cast<size_t>((y * n + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        p[3] = std::max(p[3], a);
    };
    // The fixed seed gives the same crack on each run. The result lies between 0 and 1, both
    // included, and is taken from bits 8 to 23, because the lowest bits of such a generator repeat
    // after very few steps.
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.f;
    };
    for (int ray = 0; ray < 11; ++ray) {
        float angle = ray * 6.2831853f / 11 + rnd() * 0.4f;
        float x = n / 2.f, y = n / 2.f;
        const float len = 70 + rnd() * 55;
        for (float d = 0; d < len; d += 1) {
            // The heading drifts by at most 0.06 radians per step, which bends the ray into a
            // crooked line instead of a straight spoke. The alpha falls from 255 at the centre
            // towards 25 at the tip: halfway along it is 230 * 0.5 + 25 = 140.
            angle += (rnd() - 0.5f) * 0.12f;
            x += std::cos(angle);
            y += std::sin(angle);
            const unsigned char a = static_cast<unsigned char>(230 * (1 - d / len) + 25);
            plot(static_cast<int>(x), static_cast<int>(y), a);
            plot(static_cast<int>(x) + 1, static_cast<int>(y), a / 2);
        }
    }
    // A ring of short cross cracks around the impact.
    for (int i = 0; i < 90; ++i) {
        const float a = i * 6.2831853f / 90;
        const float r = 26 + rnd() * 6;
        plot(static_cast<int>(n / 2 + std::cos(a) * r), static_cast<int>(n / 2 + std::sin(a) * r), 170);
    }
    auto tex = Texture::FromPixels(n, n, std::move(px));
    tex->repeat = false;
    return tex;
}

// Touch areas first, so that every widget drawn over them takes its own taps. The run controller lays them out
// from the canvas size when the scene starts.
void BuildTouchAreas(GameManager& gm, Transform* root) {
    gm.buttons.clear();
    for (std::string_view side : {tags::kLeftButton, tags::kRightButton}) {
        auto& area = U::Create(std::string(side), root, U::kCenter, {0, 0}, {540, 1920});
        area.tag = side;
        U::Fill(area, kClear, 0, true);
        area.AddComponent<PlayerMovementScript>();
        gm.buttons.push_back(&area);
    }
}

// Coins on the left, the score in the middle, pause on the right; the collect multiplier under the score and
// Rally's points-for-coins counter under the coins.
void BuildTopBar(GameManager& gm, Transform* root) {
    auto& coinPanel = U::Panel("CoinPanel", root, U::kTopLeft, {36, -60}, {300, 110}, kPanel, 55, {0, 1});
    U::Coin("CoinIcon", &coinPanel.transform(), U::kLeft, {62, 0}, 78);
    gm.coinText = &U::Number(U::Value("coinText", &coinPanel.transform(), U::kLeft, {190, 0}, {170, 100}, "0", 60,
                                      kGold, true, TextAnchor::MiddleLeft));

    auto& scorePanel = U::Panel("ScorePanel", root, U::kTop, {0, -44}, {360, 170}, kPanel, 44, {0.5f, 1});
    U::Label("ScoreCaption", &scorePanel.transform(), U::kTop, {0, -32}, {340, 44}, "scoreCaption", 30, kMuted);
    gm.scoreText =
        &U::Number(U::Value("scoreText", &scorePanel.transform(), U::kCenter, {0, -18}, {320, 110}, "0", 88, kWhite));

    auto& pause =
        U::Key("pauseButton", root, U::kTopRight, {-96, -100}, {120, 120}, kPanelSolid, "", 0, [&gm] { gm.Pause(); });
    pause.GetComponent<Image>()->cornerRadius = 34;
    auto bars = U::Stack::Row(&pause.transform(), {.offset = {0, 4}, .spacing = 14});
    for (const char* bar : {"BarL", "BarR"})
        bars.Add(U::Panel(bar, &pause.transform(), U::kCenter, {}, {20, 56}, kWhite, 6));
    gm.pauseButton = &pause.gameObject();
    gm.pauseButton->SetActive(false);

    auto& multi = U::Panel("multiplierIcon", root, U::kTop, {0, -236}, {210, 84}, kRed, 42, {0.5f, 1});
    U::Panel("Skull", &multi.transform(), U::kLeft, {48, 0}, {52, 52}, kWhite, 26);
    U::Panel("EyeL", &multi.transform(), U::kLeft, {39, 4}, {13, 15}, kRed, 6);
    U::Panel("EyeR", &multi.transform(), U::kLeft, {57, 4}, {13, 15}, kRed, 6);
    gm.multiplierIcon = &multi;
    gm.collectMultiplierText = &U::Number(U::Value("collectMultiplierText", &multi.transform(), U::kLeft, {138, 0},
                                                   {130, 80}, "x 0", 50, kWhite, true, TextAnchor::MiddleLeft));
    gm.collectMultiplierText->minFontSize = 50 / 3;
    multi.SetActive(false);

    auto& rally = U::Panel("rallyScoreforCoinsImage", root, U::kTopLeft, {36, -190}, {250, 84}, kPanel, 42, {0, 1});
    U::Coin("CoinIcon", &rally.transform(), U::kLeft, {50, 0}, 56);
    gm.collectScoreForCoinsText =
        &U::Number(U::Value("collectScoreForCoinsText", &rally.transform(), U::kLeft, {160, 0}, {150, 80}, "x 0", 46,
                            kGold, true, TextAnchor::MiddleLeft));
    gm.rallyScoreforCoinsImage = &rally;
    rally.SetActive(false);
}

// The wall-tap banner, and the timer that fills while the car holds the wall.
void BuildWallTap(GameManager& gm, Transform* root) {
    auto& banner = U::Panel("wallTapPanel", root, U::kTop, {0, -470}, {760, 150}, kOrange, 75);
    U::Panel("Stripe", &banner.transform(), U::kTop, {0, -8}, {700, 10}, {1, 0.75f, 0.45f, 0.9f}, 5, {0.5f, 1});
    gm.wallTapText = &U::Label("wallTapText", &banner.transform(), U::kCenter, {0, 0}, {700, 140}, "walltapZone", 72);
    gm.localizeWallTapText = U::LocalizeOf(gm.wallTapText);
    auto& bannerAnim = banner.AddComponent<Animator>();
    bannerAnim.AddState(U::ScaleClip("WallTapZoneIn", {{0, 0.2f}, {0.18f, 1.15f}, {0.3f, 1}, {1, 1}}));
    bannerAnim.AddState(U::ScaleClip("WallTapZoneOut", {{0, 1}, {0.12f, 1.1f}, {0.4f, 0.01f}, {1, 0.01f}}));
    gm.wallTapPanel = &banner;
    gm.wallTapAnim = &bannerAnim;
    banner.SetActive(false);
    // Above the car, under the quest box (see PlaceAboveTheCar).
    U::Orient(*gm.uiCanvas, banner, {U::kTop, {0, -595}}, {U::kTop, {0, -400}});

    auto& mask = U::Panel("wallTapMask", root, U::kCenter, {0, 330}, {230, 230}, kPanelSolid, 115);
    U::Panel("Track", &mask.transform(), U::kCenter, {0, 0}, {196, 196}, kTrack, 98);
    auto& fillGo = U::Panel("wallTapTimer", &mask.transform(), U::kCenter, {0, 0}, {196, 196}, kGreen, 98);
    auto* fill = fillGo.GetComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillAmount = 0;
    U::Panel("Hub", &mask.transform(), U::kCenter, {0, 0}, {150, 150}, kPanelSolid, 75);
    gm.wallTapTimer = fill;
    gm.wallTapTimerText =
        &U::Value("wallTapTimerText", &mask.transform(), U::kCenter, {0, 0}, {150, 150}, "0", 80, kWhite);
    gm.wallTapMask = &mask;
    mask.SetActive(false);
    U::Orient(*gm.uiCanvas, mask, {U::kCenter, {0, 165}}, {U::kCenter, {-600, 230}});
}

// The bonus label, placed by the run controller in screen pixels from the bottom left.
void BuildBonusLabel(GameManager& gm, Transform* root) {
    auto& bonus = U::Panel("incScorePanel", root, U::kBottomLeft, {540, 310}, {280, 120}, kGold, 60);
    gm.incScoreText =
        &U::Number(U::Value("incScoreText", &bonus.transform(), U::kCenter, {0, 0}, {270, 110}, "+0", 72, kTextOnGold));
    gm.incScoreText->outlineColor = {1, 1, 1, 0.6f};
    auto& bonusAnim = bonus.AddComponent<Animator>();
    AnimationClip pop = U::ScaleClip("IncScore", {{0, 0.3f}, {0.12f, 1.3f}, {0.24f, 1}, {0.85f, 1}, {1, 0.8f}});
    AnimationTrack tint;
    tint.property = AnimationTrack::Property::Color;
    tint.keys = {{0, kGold}, {0.7f, kGold}, {1, {kGold.r, kGold.g, kGold.b, 0}}};
    pop.tracks.push_back(std::move(tint));
    bonusAnim.AddState(std::move(pop));
    gm.incScorePanel = &bonus;
    gm.incScoreAnimator = &bonusAnim;
    bonus.SetActive(false);
}

// A full-screen cover with the map, the best score and the call to tap; the car's quest under it; the full-screen
// start button over both (only the shield offer sits above it).
void BuildStartPanel(GameManager& gm, Transform* root, std::string_view mapTitle, int bestScore) {
    auto& start = U::Stretched("startPanel", root);
    U::Fill(start, {kDim.r, kDim.g, kDim.b, 0.35f});
    auto& title = U::Panel("TitleCard", &start.transform(), U::kCenter, {0, 420}, {760, 250}, kPanel, 60);
    // The map's name in the player's language; a map without a title key shows its scene name.
    auto card = U::Stack::Column(&title.transform(), {.spacing = 8});
    if (auto key = MapTitleKey(mapTitle))
        card.Add(U::Label("MapTitle", &title.transform(), U::kCenter, {}, {680, 120}, *key, 100, kWhite));
    else
        card.Add(U::Value("MapTitle", &title.transform(), U::kCenter, {}, {720, 120}, mapTitle, 100, kWhite));
    auto& best = card.Add(U::Label("BestScore", &title.transform(), U::kCenter, {}, {720, 70}, "bestScore", 44, kGold));
    U::LocalizeOf(&best)->Show("bestScore", bestScore);
    auto calls = U::Stack::Column(&start.transform(), {.offset = {0, -170}});
    // A gentle pulse: a long call (German, Russian) fills its box, which at a bigger pulse would reach the screen's
    // edge in a wide window.
    auto& tap = calls.Add(
        U::Label("TapToStart", &start.transform(), U::kCenter, {}, {760, 140}, "tapToStart", kTitleSize, kWhite));
    auto& tapAnim = tap.gameObject().AddComponent<Animator>();
    tapAnim.AddState(U::ScaleClip("Pulse", {{0, 1}, {0.6f, 1.04f}, {1.2f, 1}}, true));
    tapAnim.defaultState = "Pulse";
    auto& hint =
        calls.Add(U::Label("Hint", &start.transform(), U::kCenter, {}, {700, 60}, "steerHint", kSmallSize, kMuted));
    gm.startPanel = &start;
    // Before the first tap the car stands in the middle of the lower half: upright, the map's card goes above it
    // and the call to tap below it; in a wide window both go to the left of it, as far in from the edge as the
    // car's side allows.
    U::Orient(*gm.uiCanvas, title, {U::kCenter, {0, 305}}, {{0.235f, 0.5f}, {0, 130}});
    // Upright, the hint keeps a gap above the shield offer under it.
    U::Orient(*gm.uiCanvas, tap.gameObject(), {U::kBottom, {0, 305}}, {{0.235f, 0.5f}, {0, -70}});
    U::Orient(*gm.uiCanvas, hint.gameObject(), {U::kBottom, {0, 205}}, {{0.235f, 0.5f}, {0, -175}});

    auto& quest = U::Panel("questPanel", root, U::kBottom, {0, 470}, {640, 150}, kPanel, 40);
    U::Panel("QuestBadge", &quest.transform(), U::kLeft, {78, 0}, {100, 100}, kBlue, 30);
    U::Value("QuestMark", &quest.transform(), U::kLeft, {78, 2}, {100, 100}, "!", 70, kWhite);
    U::Label("QuestCaption", &quest.transform(), U::kLeft, {320, 32}, {300, 50}, "questCaption", 32, kMuted, true,
             TextAnchor::MiddleLeft);
    gm.currentQuestTypeText = &U::Label("currentQuestType", &quest.transform(), U::kLeft, {320, -26}, {300, 68}, "", 44,
                                        kWhite, true, TextAnchor::MiddleLeft);
    gm.localizeCurrentQuestType = U::LocalizeOf(gm.currentQuestTypeText);
    gm.questStartScoreText = &U::Number(
        U::Value("questStartScoreText", &quest.transform(), U::kRight, {-90, 0}, {170, 90}, "0/0", 52, kGold));
    // Two long numbers still fit, small.
    gm.questStartScoreText->minFontSize = 52 / 4;
    gm.questPanel = &quest;
    quest.SetActive(false);
    // The quest stays up for the whole race, so it keeps to the top, clear of everywhere the car goes (the car's
    // way across spans the whole width of an upright window).
    U::Orient(*gm.uiCanvas, quest, {U::kTop, {0, -350}, {0.5f, 1}}, {U::kTopRight, {-36, -200}, {1, 1}});

    auto& startButton = U::Create("startButton", root, U::kCenter, {0, 0}, {1080, 1920});
    U::Fill(startButton, kClear, 0, true);
    U::OnClick(startButton, [&gm] { gm.StartGame(); });
    gm.startButton = &startButton;
}

void BuildShieldOffer(GameManager& gm, Transform* root) {
    auto& shield =
        U::Key("shield4AdButton", root, U::kBottom, {0, 250}, {560, 130}, kBlue, "", 0, [&gm] { gm.ShieldAd(); });
    U::Panel("ShieldIcon", &shield.transform(), U::kLeft, {72, 0}, {76, 88}, kWhite, 30);
    U::Panel("ShieldCore", &shield.transform(), U::kLeft, {72, 0}, {48, 58}, kBlue, 20);
    U::Label("ShieldText", &shield.transform(), U::kLeft, {330, 16}, {400, 60}, "freeShield", kBodySize, kWhite);
    U::Label("ShieldHint", &shield.transform(), U::kLeft, {330, -32}, {400, 40}, "watchVideo", 30, {0.85f, 0.92f, 1, 1},
             false);
    auto& flick = shield.gameObject().AddComponent<ButtonFlick>();
    flick.buttonImage = shield.GetComponent<Image>();
    flick.buttonColors = {kBlue, glm::vec4(0.3f, 0.64f, 1, 1)};
    gm.shield4AdButton = &shield.gameObject();
    gm.shield4AdButton->SetActive(false);
    // Upright, clear of the bottom edge of a tall phone's screen.
    U::Orient(*gm.uiCanvas, shield.gameObject(), {U::kBottom, {0, 95}}, {U::kBottomLeft, {40, 40}, {0, 0}});
}

// The dimmed fill spans the screen and takes taps, so the touch areas and keys created before it
// can't be reached while the panel is up. One more entry in the column needs 160 units (130 plus
// the spacing of 30), more than the card has left.
void BuildPausePanel(GameManager& gm, Transform* root) {
    auto& pausePanel = U::Stretched("pausePanel", root);
    U::Fill(pausePanel, kDim, 0, true);
    auto& card = U::Panel("Card", &pausePanel.transform(), U::kCenter, {0, 0}, {760, 1020}, kPanelSolid, 60);
    auto column = U::Stack::Column(
        &card.transform(), {.anchor = U::kTop, .offset = {0, -45}, .spacing = 30, .justify = U::Stack::Justify::Start});
    column.Add(U::Label("Title", &card.transform(), U::kTop, {}, {700, 110}, "paused", 92, kWhite));
    column.Gap(30);
    struct Entry {
        const char* name;
        LocaleKey key;
        glm::vec4 color;
        void (GameManager::*op)();
    };
    const Entry entries[] = {{"resumeButton", "resume", kGreen, &GameManager::Resume},
                             {"restartButton", "restart", kOrange, &GameManager::RestartLevel},
                             {"garageButton", "garage", kBlue, &GameManager::CarsLevel},
                             {"settingsButton", "settings", kGrey, &GameManager::SettingsLevel},
                             {"menuButton", "mainMenu", kGrey, &GameManager::BackToMenu}};
    for (const Entry& e : entries) {
        // Copied out so that the handler holds the function pointer itself; the table is local and
        // gone by the time a key is pressed.
        auto op = e.op;
        column.Add(U::Key(e.name, &card.transform(), {560, 130}, e.color, e.key, 54, [&gm, op] { (gm.*op)(); }));
    }
    gm.pausePanel = &pausePanel;
    pausePanel.SetActive(false);
}

// Like the pause panel, it keeps taps from what lies behind it. The text starts blank, and the run
// controller gets both the text and its localizer. The OK key is given no action here, just a
// pointer in okTutorialButton.
void BuildTutorialPanel(GameManager& gm, Transform* root) {
    auto& tutorial = U::Stretched("tutorialPanel", root);
    U::Fill(tutorial, kDim, 0, true);
    auto& tcard = U::Panel("Card", &tutorial.transform(), U::kCenter, {0, 60}, {880, 640}, kPanelSolid, 60);
    U::Label("Title", &tcard.transform(), U::kTop, {0, -90}, {800, 90}, "howToPlay", 64, kGold);
    gm.tutorialText = &U::Label("tutorialText", &tcard.transform(), U::kCenter, {0, 30}, {780, 260}, "", 56, kWhite);
    gm.localizeTutorial = U::LocalizeOf(gm.tutorialText);
    gm.okTutorialButton =
        &U::Key("okTutorialButton", &tcard.transform(), U::kBottom, {0, 120}, {380, 130}, kGreen, "ok", 64);
    gm.tutorialPanel = &tutorial;
    tutorial.SetActive(false);
}

// The crash's crack on the screen, and the camera that draws the confetti of a new best score into a
// screen-sized target shown by a full-screen image (the run controller sizes the target; the finish panel switches
// both on).
void BuildCrashOverlays(GameManager& gm, Transform* root) {
    auto& crack = U::Create("cameraCrackImage", root, U::kBottomLeft, {540, 960}, {720, 720});
    auto& crackImage = U::Fill(crack, {1, 1, 1, 0.92f});
    crackImage.sprite = CrackTexture();
    gm.cameraCrackImage = &crack;
    crack.SetActive(false);

    // The camera stands outside the canvas, so switching the canvas off doesn't touch it. It
    // clears its target to transparent before drawing, which keeps the race visible wherever there
    // is no confetti; the image's white tint leaves the drawn colours as they are.
    auto& confettiCam = GameObject::Create("ConfettiCamera");
    auto& cc = confettiCam.AddComponent<Camera>();
    cc.depth = 5;
    cc.clearColor = true;
    cc.backgroundColor = kClear;
    gm.confettiCamera = &cc;
    confettiCam.SetActive(false);
    auto& confettiImage = U::Stretched("ConfettiImage", root);
    gm.confettiImage = &U::Fill(confettiImage, kWhite);
    confettiImage.SetActive(false);
}

}  // namespace

GameObject& HudBuilder::Build(GameManager& gm, std::string_view mapTitle, int bestScore) {
    auto& canvasGo = GameObject::Create("Canvas");
    auto& canvas = canvasGo.AddComponent<Canvas>();
    canvas.sortingOrder = 0;
    gm.uiCanvas = &canvas;
    Transform* root = &canvasGo.transform();
    // The race keeps its reference canvas in every window; only the groups near the car move with the aspect.
    auto& layout = canvasGo.AddComponent<OrientationLayout>();
    layout.canvas = &canvas;
    layout.wideReference = layout.tallReference = canvas.referenceResolution;

    BuildTouchAreas(gm, root);
    BuildTopBar(gm, root);
    BuildWallTap(gm, root);
    BuildBonusLabel(gm, root);
    BuildStartPanel(gm, root, mapTitle, bestScore);
    BuildShieldOffer(gm, root);
    BuildPausePanel(gm, root);
    BuildTutorialPanel(gm, root);
    BuildCrashOverlays(gm, root);
    // The loading cover, drawn over everything.
    gm.loadingPanel = &LoadingCoverBuilder::Build(root);
    return canvasGo;
}

}  // namespace vx
