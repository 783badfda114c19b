#include "scenes/FinishPanelBuilder.h"

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "scenes/UiBuilder.h"
#include "services/Localize.h"

namespace vx {

using B = FinishPanelBuilder;
using U = UiBuilder;
using namespace theme;

namespace {

// Where the confetti falls: far below the road, out of the main camera's view, seen only by its own camera.
const glm::vec3 kConfettiOrigin{0, -500, 0};

// The free gift's coins (FinishPanel gives 100), named on its box.
constexpr int kFreeGiftCoins = 100;

// One offer box: a card with a round icon plate on the left, a title and a line under it. A line without a key is
// a value code sets (the quest's progress, the rating stars).
struct OfferBox {
    // These pointers do not own anything: the scene's objects do. Each block below copies what it
    // needs into FinishPanel and lets the struct go.
    GameObject* box;
    Transform* icon;
    Text* title;
    Text* line;
};

// The title is made as a label even when its key is empty, because the quest box later asks it for
// its localizer. An empty line key gives a plain value instead, which has no locale text behind
// it.
OfferBox MakeBox(const char* name, Transform* parent, glm::vec4 accent, LocaleKey title, LocaleKey line) {
    // Every box starts at the centre, on top of the others. The places handed to FinishPanel are
    // 240 apart, which leaves 20 units between boxes of height 220.
    auto& box = U::Panel(name, parent, U::kCenter, {0, 0}, {B::kBoxWidth, B::kBoxHeight}, kPanelSolid, 46);
    // A stripe of the box's colour down its left edge ties the icon to the box.
    U::Panel("Stripe", &box.transform(), U::kLeft, {14, 0}, {16, B::kBoxHeight - 50}, accent, 8);
    // A corner radius of half the size makes the plate round. It ends 188 units from the left
    // edge, the texts run from 220 to 640, and a key placed at -150 from the right starts at 645,
    // so wider texts would run under the key.
    auto& plate = U::Panel("Icon", &box.transform(), U::kLeft, {118, 0}, {140, 140}, accent, 70);
    auto& titleText = U::Label("Title", &box.transform(), U::kLeft, {430, 34}, {420, 70}, title, 46, kWhite, true,
                               TextAnchor::MiddleLeft);
    auto& lineText = line.empty() ? U::Value("Line", &box.transform(), U::kLeft, {430, -36}, {420, 60}, "", 34, kMuted,
                                             false, TextAnchor::MiddleLeft)
                                  : U::Label("Line", &box.transform(), U::kLeft, {430, -36}, {420, 60}, line, 34,
                                             kMuted, false, TextAnchor::MiddleLeft);
    return {&box, &plate.transform(), &titleText, &lineText};
}

void BuildConfetti(GameManager& gm, FinishPanel& fp) {
    auto& confetti = GameObject::Create("highScoreConfetti");
    // The pieces start just out of sight: from 34 units away a field of 60 degrees, measured top
    // to bottom, reaches about 19.6 above its centre, and the emitters are 20 above.
    confetti.transform().SetPosition(kConfettiOrigin + glm::vec3(0, 20, 0));
    const glm::vec4 colors[] = {kGold, {1, 0.36f, 0.62f, 1}, {0.3f, 0.85f, 1, 1}, kGreen, {1, 1, 1, 1}};
    int i = 0;
    for (const glm::vec4& c : colors) {
        auto& piece = GameObject::Create("Confetti" + std::to_string(i), &confetti.transform());
        // Five colours at -4, -2, 0, 2 and 4. The emitting boxes are 34 wide, so the colours mix
        // over nearly the same width.
        piece.transform().SetLocalPosition({(i - 2) * 2.f, 0, 0});
        auto& ps = piece.AddComponent<ParticleSystem>();
        // At 14 pieces a second living 3.6 seconds each, about 50 are in the air at once, so the
        // cap of 60 does not cut the stream.
        ps.maxParticles = 60;
        ps.emissionRate = 14;
        ps.lifetime = 3.6f;
        ps.startSpeed = 1.5f;
        ps.startSize = 1.1f;
        ps.endSize = 0.9f;
        ps.startColor = c;
        ps.endColor = {c.r, c.g, c.b, 0.5f};
        // Over a piece's 3.6 seconds this pull alone carries it about 32 units down, through the
        // middle of the view.
        ps.gravity = {0, -5, 0};
        ps.spread = 3.1f;
        ps.emitBox = {34, 1, 6};
        ps.angularVelocity = 7;
        ps.loop = true;
        // Keeps the confetti falling even when game time is slowed or stopped.
        ps.useUnscaledTime = true;
        ++i;
    }
    fp.highScoreConfetti = &confetti;
    confetti.SetActive(false);

    // The confetti camera looks at it from in front (towards -z, as the main camera looks down the road).
    if (gm.confettiCamera) {
        Transform& cam = gm.confettiCamera->transform();
        cam.SetPosition(kConfettiOrigin + glm::vec3(0, 0, 34));
        cam.SetEulerAngles({0, 180, 0});
        gm.confettiCamera->fieldOfView = 60;
    }
}

}  // namespace

// --- The finish panel ---

FinishPanel& FinishPanelBuilder::Build(GameManager& gm) {
    auto& fp = gm.gameObject().AddComponent<FinishPanel>();
    fp.gm = &gm;
    gm.finish = &fp;
    Transform* root = gm.uiCanvas ? &gm.uiCanvas->gameObject().transform() : nullptr;

    auto& panel = U::Stretched("finishPanel", root);
    U::Fill(panel, kDim, 0, true);
    fp.finishPanel = &panel;
    auto& content = U::Stretched("Content", &panel.transform());
    fp.finishContent = &content;
    Transform* p = &content.transform();

    // --- Score card ---
    auto& card = U::Panel("ScoreCard", p, U::kTop, {0, -330}, {840, 400}, kCard, 64);
    U::GlowStrip(&card.transform(), 700, 14);
    U::Label("ScoreCaption", &card.transform(), U::kTop, {0, -62}, {520, 60}, "scoreCaption", 40, kMuted);
    fp.finishScoreText =
        &U::Number(U::Value("finishScoreText", &card.transform(), U::kCenter, {0, 24}, {800, 200}, "0", 160, kWhite));
    fp.raceCountText =
        &U::Label("raceCountText", &card.transform(), {1, 1}, {-125, -62}, {210, 56}, "raceNumber", 30, kMuted);
    fp.localizeRaceCount = U::LocalizeOf(fp.raceCountText);
    fp.localizeRaceCount->Show("raceNumber", 1);

    // The new best ribbon, or the old best box in the same place.
    auto& ribbon = U::Panel("newHighscoreText", &card.transform(), {0.5f, 0}, {0, 70}, {560, 104}, kGold, 52);
    U::Panel("Shade", &ribbon.transform(), {0.5f, 0}, {0, 8}, {520, 14}, kGoldDark, 7);
    U::Label("Text", &ribbon.transform(), U::kCenter, {0, 2}, {520, 100}, "newBest", 62, {0.25f, 0.12f, 0, 1});
    U::Pulse(ribbon, 1.07f, 0.9f);
    fp.newHighscoreText = &ribbon;
    ribbon.SetActive(false);

    auto& best = U::Panel("top", &card.transform(), {0.5f, 0}, {0, 70}, {560, 104}, kCardAlt, 52);
    U::Label("BestCaption", &best.transform(), U::kLeft, {150, 0}, {240, 90}, "bestCaption", 44, kMuted);
    fp.bestScoreText =
        &U::Number(U::Value("bestScoreText", &best.transform(), U::kRight, {-170, 0}, {280, 90}, "0", 60, kGold));
    fp.top = &best;
    best.SetActive(false);

    // --- Offer boxes, dealt to three places below the card ---
    // They sit in one group, so that a wide window can move all three beside the card.
    auto& offers = U::Create("Offers", p, U::kCenter, {0, 0}, {B::kBoxWidth, 720});
    fp.finishPanelsPosition = {{0, 250}, {0, 10}, {0, -230}};
    Transform* o = &offers.transform();

    {
        OfferBox q = MakeBox("questFinishPanel", o, kBlue, "", "");
        U::Value("Mark", q.icon, U::kCenter, {0, 4}, {140, 140}, "!", 96, kWhite);
        // Quest texts are sentences: their title gets room for two lines.
        q.title->gameObject().name = "finishQuestType";
        U::Place(q.title->gameObject(), U::kLeft, {430, 28}, {420, 100});
        fp.finishQuestType = q.title;
        fp.localizeFinishQuestType = U::LocalizeOf(q.title);
        q.line->gameObject().name = "finishQuestScoreText";
        U::Place(q.line->gameObject(), U::kLeft, {430, -56}, {420, 60});
        q.line->color = kGold;
        q.line->fontSize = 44;
        q.line->bold = true;
        fp.finishQuestScoreText = &U::Number(*q.line);
        auto& claim = U::Key("completeQuestRewardButton", &q.box->transform(), U::kRight, {-150, 0}, {250, 130}, kGreen,
                             "", 0, {});
        U::Coin("Coin", &claim.transform(), U::kCenter, {-62, 4}, 62);
        fp.questRewardCoinsText = &U::Number(
            U::Value("questRewardCoinsText", &claim.transform(), U::kCenter, {36, 4}, {150, 110}, "+0", 52, kWhite));
        fp.completeQuestRewardButton = &claim;
        claim.gameObject().SetActive(false);
        fp.questFinishPanel = q.box;
        q.box->SetActive(false);
    }
    {
        OfferBox a = MakeBox("adsPanel", o, kPurple, "freeCoins", "watchShortVideo");
        U::Value("Play", a.icon, U::kCenter, {6, 2}, {140, 140}, "\u25B6", 70, kWhite);
        auto& watch = U::Key("adsButton", &a.box->transform(), U::kRight, {-150, 0}, {250, 130}, kPurple, "", 0, {});
        U::Coin("Coin", &watch.transform(), U::kCenter, {-62, 4}, 62);
        U::Number(U::Value("Amount", &watch.transform(), U::kCenter, {36, 4}, {150, 110}, "+20", 52, kWhite));
        fp.adsButton = &watch;
        fp.adsPanel = a.box;
        a.box->SetActive(false);
    }
    {
        OfferBox g = MakeBox("freeGiftPanel", o, kRed, "freeGift", "freeGiftCoins");
        U::LocalizeOf(g.line)->Show("freeGiftCoins", kFreeGiftCoins);
        // A gift box: the box, its lid and a gold ribbon both ways.
        U::Panel("GiftBox", g.icon, U::kCenter, {0, -12}, {80, 62}, {0.78f, 0.12f, 0.2f, 1}, 8);
        U::Panel("Lid", g.icon, U::kCenter, {0, 26}, {94, 24}, {1, 0.4f, 0.45f, 1}, 8);
        U::Panel("RibbonV", g.icon, U::kCenter, {0, -2}, {16, 86}, kGold, 4);
        U::Panel("RibbonH", g.icon, U::kCenter, {0, -12}, {80, 14}, kGold, 4);
        U::Panel("Bow", g.icon, U::kCenter, {0, 44}, {40, 20}, kGold, 10);
        auto& open =
            U::Key("freeGiftButton", &g.box->transform(), U::kRight, {-150, 0}, {250, 130}, kGreen, "open", 54, {});
        U::Pulse(open.gameObject(), 1.06f, 1.1f);
        fp.freeGiftButton = &open;
        fp.freeGiftTimerText =
            &U::Value("freeGiftTimerText", &g.box->transform(), U::kRight, {-150, 0}, {250, 110}, "0:04:00", 54, kGold);
        fp.freeGiftTimerText->gameObject().SetActive(false);
        fp.freeGiftPanel = g.box;
        g.box->SetActive(false);
    }
    {
        OfferBox w = MakeBox("winNewCarPanel", o, kOrange, "winNewCar", "spinRoulette");
        // A roulette wheel: rim, spokes and hub.
        U::Panel("Rim", w.icon, U::kCenter, {0, 0}, {104, 104}, kWhite, 52);
        U::Panel("Face", w.icon, U::kCenter, {0, 0}, {86, 86}, kOrange, 43);
        U::Panel("SpokeA", w.icon, U::kCenter, {0, 0}, {86, 10}, kWhite, 5);
        U::Panel("SpokeB", w.icon, U::kCenter, {0, 0}, {10, 86}, kWhite, 5);
        U::Panel("Hub", w.icon, U::kCenter, {0, 0}, {30, 30}, kGold, 15);
        fp.winNewCarButton =
            &U::Key("winNewCarButton", &w.box->transform(), U::kRight, {-150, 0}, {250, 130}, kOrange, "spin", 54, {});
        fp.winNewCarPanel = w.box;
        w.box->SetActive(false);
    }
    {
        OfferBox r = MakeBox("RateUsPanel", o, kGold, "enjoyingIt", "");
        r.line->SetText("\u2605\u2605\u2605\u2605\u2605");
        r.line->color = kGold;
        r.line->fontSize = 44;
        U::Value("Heart", r.icon, U::kCenter, {0, 2}, {140, 140}, "\u2665", 84, kWhite);
        fp.rateUsButton =
            &U::Key("rateUsButton", &r.box->transform(), U::kRight, {-150, 0}, {250, 130}, kGoldDark, "rateUs", 46, {});
        fp.RateUsPanel = r.box;
        r.box->SetActive(false);
    }

    // --- The ways out ---
    auto& again = U::Key("restartButton", p, U::kCenter, {0, -480}, {660, 160}, kGreen, "playAgain", 70,
                         [&gm] { gm.RestartLevel(); });
    U::Pulse(again.gameObject(), 1.04f, 1.4f);
    auto& garage =
        U::Key("garageButton", p, U::kCenter, {-175, -660}, {310, 120}, kBlue, "garage", 48, [&gm] { gm.CarsLevel(); });
    auto& menu =
        U::Key("menuButton", p, U::kCenter, {175, -660}, {310, 120}, kGrey, "menu", 48, [&gm] { gm.BackToMenu(); });
    auto& random = U::Key("randomButton", p, U::kCenter, {0, -810}, {520, 110}, kOrange, "randomCar", 46, {});
    fp.randomButton = &random;
    random.gameObject().SetActive(false);
    // The race just played, played back (a replay of it is kept when it ends).
    auto& watch = U::Key("watchButton", p, U::kCenter, {0, -910}, {380, 84}, kGrey, "watchRun", 40, [] {
        if (Application::watchRace) Application::watchRace();
    });
    // A wide window is not tall enough for the card, the offers and the keys one above the other: the card and the
    // keys go to the left, the offers and WATCH to the right, all below the coin counter's band (FinishPanel
    // shrinks them for a window too small for that).
    if (gm.uiCanvas) {
        Canvas& c = *gm.uiCanvas;
        U::Orient(c, card, {U::kTop, {0, -330}}, {U::kCenter, {-470, 170}});
        U::Orient(c, offers, {U::kCenter, {0, 0}}, {U::kCenter, {520, 10}});
        U::Orient(c, again.gameObject(), {U::kCenter, {0, -480}}, {U::kCenter, {-470, -130}});
        U::Orient(c, garage.gameObject(), {U::kCenter, {-175, -660}}, {U::kCenter, {-645, -300}});
        U::Orient(c, menu.gameObject(), {U::kCenter, {175, -660}}, {U::kCenter, {-295, -300}});
        U::Orient(c, random.gameObject(), {U::kCenter, {0, -810}}, {U::kCenter, {-470, -450}});
        U::Orient(c, watch.gameObject(), {U::kCenter, {0, -910}}, {U::kCenter, {520, -450}});
    }
    fp.finishButtons = {&again.gameObject(), &garage.gameObject(), &menu.gameObject(), &random.gameObject(),
                        &watch.gameObject()};

    // The score counter's backing goes with it; the panel's own card shows the score.
    if (gm.scoreText)
        if (Transform* backing = gm.scoreText->gameObject().transform().parent())
            if (!gm.uiCanvas || backing != &gm.uiCanvas->gameObject().transform())
                fp.hiddenWithScore.push_back(&backing->gameObject());

    panel.SetActive(false);
    BuildConfetti(gm, fp);
    return fp;
}

void FinishPanelBuilder::RaiseOverlays(GameManager& gm) {
    // The confetti falls over the dimmed road but behind the score card and the boxes, so it never hides the
    // score or the new best.
    if (gm.confettiImage && gm.finish && gm.finish->finishPanel) {
        Transform& confetti = gm.confettiImage->gameObject().transform();
        Transform& panel = gm.finish->finishPanel->transform();
        std::vector<Transform*> above;
        for (std::size_t i = 0; i < panel.childCount(); ++i) above.push_back(&panel.GetChild(i));
        confetti.SetParent(&panel, false);
        for (Transform* t : above) t->SetAsLastSibling();
    } else if (gm.confettiImage) {
        gm.confettiImage->gameObject().transform().SetAsLastSibling();
    }
    // The coin counter stays readable while gifts count up on it.
    if (gm.coinText) {
        Transform* counter = gm.coinText->gameObject().transform().parent();
        if (counter && gm.uiCanvas && counter != &gm.uiCanvas->gameObject().transform())
            counter->SetAsLastSibling();
        else
            gm.coinText->gameObject().transform().SetAsLastSibling();
    }
    if (gm.pausePanel) gm.pausePanel->transform().SetAsLastSibling();
    if (gm.loadingPanel) gm.loadingPanel->transform().SetAsLastSibling();
}

}  // namespace vx
