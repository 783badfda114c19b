#include "scenes/FinishPanelBuilder.h"

#include <string>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"

namespace vx {

using K = FinishPanelBuilder::Kit;
using B = FinishPanelBuilder;

namespace {

const glm::vec2 kCenter{0.5f, 0.5f};
const glm::vec2 kTop{0.5f, 1};
const glm::vec2 kLeft{0, 0.5f};
const glm::vec2 kRight{1, 0.5f};

// Where the confetti falls: far below the road, out of the main camera's view, seen only by its own camera.
const glm::vec3 kConfettiOrigin{0, -500, 0};

AnimationClip Pulse(const char* name, float from, float to, float period) {
    AnimationClip clip;
    clip.name = name;
    clip.loop = true;
    clip.length = period;
    AnimationTrack track;
    track.property = AnimationTrack::Property::Scale;
    track.keys = {{0, {from, from, 1, 0}}, {period / 2, {to, to, 1, 0}}, {period, {from, from, 1, 0}}};
    clip.tracks.push_back(std::move(track));
    return clip;
}

void AddPulse(GameObject& go, float to, float period) {
    auto& anim = go.AddComponent<Animator>();
    // The finish panel is frozen (time scale 0) unless the score is a new best.
    anim.useUnscaledTime = true;
    anim.AddState(Pulse("Pulse", 1, to, period));
    anim.defaultState = "Pulse";
}

// One offer box: a card with a round icon plate on the left, a title and a line under it.
struct OfferBox {
    GameObject* box;
    Transform* icon;
    Text* title;
    Text* line;
};

OfferBox MakeBox(const char* name, Transform* parent, glm::vec4 accent, std::string_view title, std::string_view line) {
    auto& box = K::Box(name, parent, kCenter, {0, 0}, {B::kBoxWidth, B::kBoxHeight}, B::kCard, 46);
    // A stripe of the box's colour down its left edge ties the icon to the box.
    K::Box("Stripe", &box.transform(), kLeft, {14, 0}, {16, B::kBoxHeight - 50}, accent, 8);
    auto& plate = K::Box("Icon", &box.transform(), kLeft, {118, 0}, {140, 140}, accent, 70);
    auto& titleText =
        K::Label("Title", &box.transform(), kLeft, {430, 34}, {420, 70}, title, 46, B::kWhite, TextAnchor::MiddleLeft);
    auto& lineText = K::Label("Line", &box.transform(), kLeft, {430, -36}, {420, 60}, line, 34, B::kMuted,
                              TextAnchor::MiddleLeft, false);
    return {&box, &plate.transform(), &titleText, &lineText};
}

void BuildConfetti(GameManager& gm, FinishPanel& fp) {
    auto& confetti = GameObject::Create("highScoreConfetti");
    confetti.transform().SetPosition(kConfettiOrigin + glm::vec3(0, 20, 0));
    const glm::vec4 colors[] = {B::kGold, {1, 0.36f, 0.62f, 1}, {0.3f, 0.85f, 1, 1}, B::kGreen, {1, 1, 1, 1}};
    int i = 0;
    for (const glm::vec4& c : colors) {
        auto& piece = GameObject::Create("Confetti" + std::to_string(i), &confetti.transform());
        piece.transform().SetLocalPosition({(i - 2) * 2.f, 0, 0});
        auto& ps = piece.AddComponent<ParticleSystem>();
        ps.maxParticles = 60;
        ps.emissionRate = 14;
        ps.lifetime = 3.6f;
        ps.startSpeed = 1.5f;
        ps.startSize = 1.1f;
        ps.endSize = 0.9f;
        ps.startColor = c;
        ps.endColor = {c.r, c.g, c.b, 0.5f};
        ps.gravity = {0, -5, 0};
        ps.spread = 3.1f;
        ps.emitBox = {34, 1, 6};
        ps.angularVelocity = 7;
        ps.loop = true;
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

// --- The kit ---

RectTransform& K::Place(GameObject& go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) rt = &go.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return *rt;
}

GameObject& K::Stretched(const char* name, Transform* parent) {
    auto& go = GameObject::Create(name, parent);
    go.AddComponent<RectTransform>().StretchToParent();
    return go;
}

Image& K::Fill(GameObject& go, glm::vec4 color, float radius, bool raycast) {
    auto& img = go.AddComponent<Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = raycast;
    return img;
}

GameObject& K::Box(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, float radius) {
    auto& go = GameObject::Create(name, parent);
    Place(go, anchor, pos, size);
    Fill(go, color, radius);
    return go;
}

Text& K::Label(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               std::string_view text, int fontSize, glm::vec4 color, TextAnchor align, bool bold) {
    auto& go = GameObject::Create(name, parent);
    Place(go, anchor, pos, size);
    auto& t = go.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = align;
    t.raycastTarget = false;
    t.outlineColor = B::kOutline;
    return t;
}

Button& K::Key(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
               std::string_view text, int fontSize, std::function<void()> onClick) {
    auto& go = GameObject::Create(name, parent);
    Place(go, anchor, pos, size);
    // A darker lip under the face makes it read as a key to press.
    auto& lip =
        Box("Lip", &go.transform(), {0.5f, 0}, {0, 0}, {size.x - 10, 22}, color * glm::vec4(0.6f, 0.6f, 0.6f, 1), 11);
    (void)lip;
    Fill(go, color, size.y * 0.32f, true);
    if (!text.empty()) Label("Text", &go.transform(), kCenter, {0, 3}, size, text, fontSize, B::kWhite);
    auto& b = go.AddComponent<Button>();
    if (onClick) b.onClick.AddListener(std::move(onClick));
    return b;
}

GameObject& K::Coin(Transform* parent, glm::vec2 pos, float size) {
    auto& coin = Box("Coin", parent, kCenter, pos, {size, size}, B::kGoldDark, size / 2);
    Box("Face", &coin.transform(), kCenter, {0, 2}, {size * 0.8f, size * 0.8f}, B::kGold, size * 0.4f);
    Box("Shine", &coin.transform(), kCenter, {-size * 0.14f, size * 0.16f}, {size * 0.22f, size * 0.22f},
        {1, 0.96f, 0.7f, 1}, size * 0.11f);
    return coin;
}

// --- The finish panel ---

FinishPanel& FinishPanelBuilder::Build(GameManager& gm) {
    auto& fp = gm.gameObject().AddComponent<FinishPanel>();
    fp.gm = &gm;
    gm.finish = &fp;
    Transform* root = gm.uiCanvas ? &gm.uiCanvas->gameObject().transform() : nullptr;

    auto& panel = K::Stretched("finishPanel", root);
    K::Fill(panel, kDim, 0, true);
    fp.finishPanel = &panel;
    Transform* p = &panel.transform();

    // --- Score card ---
    auto& card = K::Box("ScoreCard", p, kTop, {0, -330}, {840, 400}, kCard, 64);
    K::Box("Glow", &card.transform(), kTop, {0, -14}, {700, 12}, {1, 1, 1, 0.12f}, 6);
    K::Label("ScoreCaption", &card.transform(), kTop, {0, -62}, {700, 60}, "SCORE", 40, kMuted);
    fp.finishScoreText =
        &K::Label("finishScoreText", &card.transform(), kCenter, {0, 24}, {800, 180}, "0", 160, kWhite);
    fp.raceCountText =
        &K::Label("raceCountText", &card.transform(), {1, 1}, {-110, -62}, {200, 50}, "RACE 1", 30, kMuted);

    // The new best ribbon, or the old best box in the same place.
    auto& ribbon = K::Box("newHighscoreText", &card.transform(), {0.5f, 0}, {0, 70}, {560, 104}, kGold, 52);
    K::Box("Shade", &ribbon.transform(), {0.5f, 0}, {0, 8}, {520, 14}, kGoldDark, 7);
    K::Label("Text", &ribbon.transform(), kCenter, {0, 2}, {540, 100}, "NEW BEST!", 62, {0.25f, 0.12f, 0, 1});
    AddPulse(ribbon, 1.07f, 0.9f);
    fp.newHighscoreText = &ribbon;
    ribbon.SetActive(false);

    auto& best = K::Box("top", &card.transform(), {0.5f, 0}, {0, 70}, {560, 104}, kCardLight, 52);
    K::Label("BestCaption", &best.transform(), kLeft, {150, 0}, {220, 90}, "BEST", 44, kMuted);
    fp.bestScoreText = &K::Label("bestScoreText", &best.transform(), kRight, {-170, 0}, {280, 90}, "0", 60, kGold);
    fp.top = &best;
    best.SetActive(false);

    // --- Offer boxes, dealt to three places below the card ---
    fp.finishPanelsPosition = {{0, 250}, {0, 10}, {0, -230}};

    {
        OfferBox q = MakeBox("questFinishPanel", p, kBlue, "", "");
        K::Label("Mark", q.icon, kCenter, {0, 4}, {140, 140}, "!", 96, kWhite);
        q.title->gameObject().name = "finishQuestType";
        fp.finishQuestType = q.title;
        q.line->gameObject().name = "finishQuestScoreText";
        q.line->color = kGold;
        q.line->fontSize = 44;
        q.line->bold = true;
        fp.finishQuestScoreText = q.line;
        auto& claim =
            K::Key("completeQuestRewardButton", &q.box->transform(), kRight, {-150, 0}, {250, 130}, kGreen, "", 0, {});
        K::Coin(&claim.transform(), {-62, 4}, 62);
        fp.questRewardCoinsText =
            &K::Label("questRewardCoinsText", &claim.transform(), kCenter, {36, 4}, {150, 110}, "+0", 52, kWhite);
        fp.completeQuestRewardButton = &claim;
        claim.gameObject().SetActive(false);
        fp.questFinishPanel = q.box;
        q.box->SetActive(false);
    }
    {
        OfferBox a = MakeBox("adsPanel", p, kPurple, "FREE COINS", "Watch a short video");
        K::Label("Play", a.icon, kCenter, {6, 2}, {140, 140}, "\u25B6", 70, kWhite);
        auto& watch = K::Key("adsButton", &a.box->transform(), kRight, {-150, 0}, {250, 130}, kPurple, "", 0, {});
        K::Coin(&watch.transform(), {-62, 4}, 62);
        K::Label("Amount", &watch.transform(), kCenter, {36, 4}, {150, 110}, "+20", 52, kWhite);
        fp.adsButton = &watch;
        fp.adsPanel = a.box;
        a.box->SetActive(false);
    }
    {
        OfferBox g = MakeBox("freeGiftPanel", p, kRed, "FREE GIFT", "100 coins, on us");
        // A gift box: the box, its lid and a gold ribbon both ways.
        K::Box("GiftBox", g.icon, kCenter, {0, -12}, {80, 62}, {0.78f, 0.12f, 0.2f, 1}, 8);
        K::Box("Lid", g.icon, kCenter, {0, 26}, {94, 24}, {1, 0.4f, 0.45f, 1}, 8);
        K::Box("RibbonV", g.icon, kCenter, {0, -2}, {16, 86}, kGold, 4);
        K::Box("RibbonH", g.icon, kCenter, {0, -12}, {80, 14}, kGold, 4);
        K::Box("Bow", g.icon, kCenter, {0, 44}, {40, 20}, kGold, 10);
        auto& open =
            K::Key("freeGiftButton", &g.box->transform(), kRight, {-150, 0}, {250, 130}, kGreen, "OPEN", 54, {});
        AddPulse(open.gameObject(), 1.06f, 1.1f);
        fp.freeGiftButton = &open;
        fp.freeGiftTimerText =
            &K::Label("freeGiftTimerText", &g.box->transform(), kRight, {-150, 0}, {250, 110}, "0:04:00", 54, kGold);
        fp.freeGiftTimerText->gameObject().SetActive(false);
        fp.freeGiftPanel = g.box;
        g.box->SetActive(false);
    }
    {
        OfferBox w = MakeBox("winNewCarPanel", p, kOrange, "WIN A NEW CAR", "Spin the roulette");
        // A roulette wheel: rim, spokes and hub.
        K::Box("Rim", w.icon, kCenter, {0, 0}, {104, 104}, kWhite, 52);
        K::Box("Face", w.icon, kCenter, {0, 0}, {86, 86}, kOrange, 43);
        K::Box("SpokeA", w.icon, kCenter, {0, 0}, {86, 10}, kWhite, 5);
        K::Box("SpokeB", w.icon, kCenter, {0, 0}, {10, 86}, kWhite, 5);
        K::Box("Hub", w.icon, kCenter, {0, 0}, {30, 30}, kGold, 15);
        fp.winNewCarButton =
            &K::Key("winNewCarButton", &w.box->transform(), kRight, {-150, 0}, {250, 130}, kOrange, "SPIN", 54, {});
        fp.winNewCarPanel = w.box;
        w.box->SetActive(false);
    }
    {
        OfferBox r = MakeBox("RateUsPanel", p, kGold, "ENJOYING IT?", "\u2605\u2605\u2605\u2605\u2605");
        r.line->color = kGold;
        r.line->fontSize = 44;
        K::Label("Heart", r.icon, kCenter, {0, 2}, {140, 140}, "\u2665", 84, kWhite);
        fp.rateUsButton =
            &K::Key("rateUsButton", &r.box->transform(), kRight, {-150, 0}, {250, 130}, kGoldDark, "RATE US", 46, {});
        fp.RateUsPanel = r.box;
        r.box->SetActive(false);
    }

    // --- The ways out ---
    auto& again = K::Key("restartButton", p, kCenter, {0, -480}, {660, 160}, kGreen, "PLAY AGAIN", 70,
                         [&gm] { gm.RestartLevel(); });
    AddPulse(again.gameObject(), 1.04f, 1.4f);
    auto& garage =
        K::Key("garageButton", p, kCenter, {-175, -660}, {310, 120}, kBlue, "GARAGE", 48, [&gm] { gm.CarsLevel(); });
    auto& menu =
        K::Key("menuButton", p, kCenter, {175, -660}, {310, 120}, kGrey, "MENU", 48, [&gm] { gm.BackToMenu(); });
    auto& random = K::Key("randomButton", p, kCenter, {0, -810}, {520, 110}, kOrange, "RANDOM CAR", 46, {});
    fp.randomButton = &random;
    random.gameObject().SetActive(false);
    fp.finishButtons = {&again.gameObject(), &garage.gameObject(), &menu.gameObject(), &random.gameObject()};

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
    if (gm.confettiImage) gm.confettiImage->gameObject().transform().SetAsLastSibling();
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
