#include "scenes/GiftCarPanelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "scenes/FinishPanelBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/Localize.h"

namespace vx {

using B = FinishPanelBuilder;
using U = UiBuilder;
using namespace theme;

namespace {

glm::vec3 Hue(float h) {
    h = h - std::floor(h);
    const float r = std::clamp(std::abs(h * 6 - 3) - 1, 0.f, 1.f);
    const float g = std::clamp(2 - std::abs(h * 6 - 2), 0.f, 1.f);
    const float b = std::clamp(2 - std::abs(h * 6 - 4), 0.f, 1.f);
    return {r, g, b};
}

// A small painter over an RGBA image (row 0 at the top), with soft edges. Pixels a shape covers wholly with an opaque
// colour are written straight away; only the edges blend.
struct Canvas2D {
    int w, h;
    std::vector<unsigned char> px;
    Canvas2D(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4), 0) {}
    static unsigned char Byte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.f, 1.f) * 255); }
    void Blend(int x, int y, glm::vec3 c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        unsigned char* p = &px[static_cast<size_t>((y * w + x) * 4)];
        if (a >= 1) {
            for (int i = 0; i < 3; ++i) p[i] = Byte(c[i]);
            p[3] = 255;
            return;
        }
        const float da = p[3] / 255.f;
        const float oa = a + da * (1 - a);
        for (int i = 0; i < 3; ++i) {
            const float dst = p[i] / 255.f;
            const float v = oa > 0 ? (c[i] * a + dst * da * (1 - a)) / oa : 0;
            p[i] = Byte(v);
        }
        p[3] = static_cast<unsigned char>(oa * 255);
    }
    // Rounded rectangle from (x0, y0) to (x1, y1), y measured from the top.
    void RoundRect(float x0, float y0, float x1, float y1, float r, glm::vec3 c, float alpha = 1) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
        for (int y = static_cast<int>(y0) - 1; y <= static_cast<int>(y1) + 1; ++y) {
            const float qy = std::max(std::abs(y + 0.5f - cy) - hy, 0.f);
            // Between the corners the coverage depends on the row alone.
            const float rowCover = alpha * std::clamp(0.5f - (qy == 0 ? -r : qy - r), 0.f, 1.f);
            for (int x = static_cast<int>(x0) - 1; x <= static_cast<int>(x1) + 1; ++x) {
                const float qx = std::max(std::abs(x + 0.5f - cx) - hx, 0.f);
                if (qx == 0) {
                    Blend(x, y, c, rowCover);
                    continue;
                }
                const float q2 = qx * qx + qy * qy;
                // Wholly outside: coverage 0, no square root needed.
                if (q2 >= (r + 0.5f) * (r + 0.5f)) continue;
                Blend(x, y, c, alpha * std::clamp(0.5f - (std::sqrt(q2) - r), 0.f, 1.f));
            }
        }
    }
    void Circle(float cx, float cy, float r, glm::vec3 c, float alpha = 1) {
        RoundRect(cx - r, cy - r, cx + r, cy + r, r, c, alpha);
    }
    // A four-cornered shape (the cabin), top edge from (ax, top) to (bx, top), bottom from (cx, bot) to (dx, bot).
    void Quad(float ax, float bx, float top, float cx, float dx, float bot, glm::vec3 c) {
        for (int y = static_cast<int>(top); y <= static_cast<int>(bot); ++y) {
            const float t = (y - top) / std::max(1.f, bot - top);
            const float l = ax + (cx - ax) * t, r = bx + (dx - bx) * t;
            for (int x = static_cast<int>(l) - 1; x <= static_cast<int>(r) + 1; ++x) {
                const float cover = std::clamp(std::min(x + 1 - l, r - x), 0.f, 1.f);
                Blend(x, y, c, cover);
            }
        }
    }
};

}  // namespace

std::shared_ptr<Texture> GiftCarPanelBuilder::CarSprite(int carIndex, bool epic) {
    // Painted once per process: every race scene (replays too) shows the same pictures.
    static std::map<std::pair<int, bool>, std::shared_ptr<Texture>> painted;
    std::shared_ptr<Texture>& cached = painted[{carIndex, epic}];
    if (cached) return cached;
    const int w = 512, h = 256;
    Canvas2D c(w, h);
    const glm::vec3 paint = glm::mix(Hue(carIndex * 0.618034f), glm::vec3(1), 0.12f);
    const glm::vec3 dark = paint * 0.55f;
    const glm::vec3 glass{0.62f, 0.82f, 0.95f};
    const glm::vec3 tyre{0.08f, 0.08f, 0.1f};
    // Longer and lower the later the car comes in the catalogue.
    const float low = std::min(1.f, carIndex / 23.f);
    const float bodyTop = 118 + low * 12, bodyBottom = 196;
    const float cabinTop = 66 + low * 22;

    c.RoundRect(70, 214, 442, 232, 9, {0, 0, 0}, 0.35f);                              // shadow
    c.Quad(170 + low * 20, 330 - low * 10, cabinTop, 128, 392, bodyTop + 4, dark);    // cabin frame
    c.Quad(182 + low * 20, 318 - low * 10, cabinTop + 10, 146, 378, bodyTop, glass);  // windows
    c.RoundRect(252, cabinTop + 6, 262, bodyTop, 2, dark);                            // pillar
    c.RoundRect(36, bodyTop, 476, bodyBottom, 30, paint);                             // body
    c.RoundRect(36, bodyBottom - 22, 476, bodyBottom, 12, dark);                      // sill
    if (epic) c.RoundRect(44, bodyTop + 26, 468, bodyTop + 38, 6, {1, 0.8f, 0.2f});
    c.RoundRect(446, bodyTop + 14, 472, bodyTop + 32, 8, {1, 0.95f, 0.7f});   // headlight
    c.RoundRect(38, bodyTop + 14, 56, bodyTop + 30, 6, {0.95f, 0.2f, 0.2f});  // tail light
    for (float x : {128.f, 384.f}) {
        c.Circle(x, bodyBottom + 2, 40, tyre);
        c.Circle(x, bodyBottom + 2, 22, {0.75f, 0.77f, 0.8f});
        c.Circle(x, bodyBottom + 2, 8, {0.35f, 0.36f, 0.4f});
    }
    cached = Texture::FromPixels(w, h, std::move(c.px));
    cached->repeat = false;
    return cached;
}

TemporaryGiftCar& GiftCarPanelBuilder::Build(GameManager& gm) {
    auto& gc = gm.gameObject().AddComponent<TemporaryGiftCar>();
    gc.gm = &gm;
    gm.tempGiftCar = &gc;
    if (auto* fp = gm.gameObject().GetComponent<FinishPanel>()) {
        gc.finish = fp;
        fp->giftCar = &gc;
    }
    Transform* root = gm.uiCanvas ? &gm.uiCanvas->gameObject().transform() : nullptr;

    Transform* cardT = nullptr;
    auto& panel = U::Dialog("tempGiftCarPanel", root, {940, 1240}, &cardT, {0, 40});
    gc.tempGiftCarPanel = &panel;
    GameObject& card = cardT->gameObject();
    auto& badge = U::Panel("Badge", &card.transform(), U::kTop, {0, -120}, {620, 120}, kPurple, 60);
    gc.tempGiftCarTitle = &U::Label("tempGiftCarTitle", &badge.transform(), U::kCenter, {0, 2}, {580, 110},
                                    TemporaryGiftCar::kOfferTitle, 64, kWhite);
    gc.localizeTitle = U::LocalizeOf(gc.tempGiftCarTitle);

    // The car on a spotlight.
    U::Panel("Spot", &card.transform(), U::kCenter, {0, 150}, {820, 470}, kCardAlt, 235);
    auto& picture = U::Create("tempGiftCarImage", &card.transform(), U::kCenter, {0, 160}, {760, 380});
    auto& image = U::Fill(picture, kWhite);
    image.preserveAspect = true;
    gc.tempGiftCarImage = &image;
    U::Pulse(picture, 1.04f, 2);

    gc.tempGiftCarText =
        &U::Value("tempGiftCarText", &card.transform(), U::kCenter, {0, -110}, {860, 130}, "", 96, kGold);
    gc.tempGiftCarHint = &U::Label("tempGiftCarHint", &card.transform(), U::kCenter, {0, -200}, {860, 70},
                                   TemporaryGiftCar::kOfferHint, 40, kMuted, false);
    gc.localizeHint = U::LocalizeOf(gc.tempGiftCarHint);
    gc.localizeHint->Show(TemporaryGiftCar::kOfferHint, TemporaryGiftCar::kTrialRuns);

    auto& ok = U::Key("okGiftCarButton", &card.transform(), {0.5f, 0}, {0, 210}, {600, 150}, kGreen,
                      TemporaryGiftCar::kTryNowText, 66, {});
    gc.okGiftCarButton = &ok;
    gc.okGiftCarText = U::KeyText(ok);
    gc.localizeOkGiftCarText = U::LocalizeOf(gc.okGiftCarText);
    gc.laterButton = &U::Key("laterButton", &card.transform(), {0.5f, 0}, {0, 70}, {400, 100}, kGrey, "later", 48, {});
    gc.laterButton->gameObject().SetActive(false);

    const auto groups = gm.carGroupCount;
    gc.carPicture = [groups](int car) { return CarSprite(car, car >= groups[1] && car < groups[2]); };

    panel.SetActive(false);
    return gc;
}

}  // namespace vx
