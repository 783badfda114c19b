/*
 * Builds the garage scene in code: a sliding strip of cars with two power-ups at its end, the keys
 * around it and the dialogs over it. The pictures for the padlock and the power-ups are worked out
 * pixel by pixel from shape tests instead of being loaded. Build makes the garage component first,
 * then creates widgets and stores pointers to them in it, while key callbacks hold a reference to
 * that component, so it must live as long as the keys can be pressed. Lists in the component share
 * one index, cars first and then the power-ups. The order of creation matters on the canvas, since
 * later siblings are drawn over earlier ones.
 */
#include "scenes/GarageBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "menus/CarPreview.h"
#include "menus/CarSelectionController.h"
#include "menus/CollapsingRow.h"
#include "menus/ScrollRectSelection.h"
#include "scenes/CarPreviewBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiTheme.h"
#include "services/AdsController.h"
#include "services/GameData.h"
#include "services/Localize.h"

namespace vx {

using U = UiBuilder;
namespace t = theme;

namespace {

// --- Pictures ---------------------------------------------------------------------------------------------------
// Drawn into textures once, from shapes in a unit square (x right, y down), four samples a side per pixel.

struct Layer {
    // Tests a point in the unit square. Draw calls it for 16 points of each pixel, so it should
    // stay cheap.
    std::function<bool(float x, float y)> inside;
    // Straight colour, not yet multiplied by its alpha; Draw does that when it blends the layer.
    glm::vec4 color;
};

// Averages 16 samples a pixel, which gives soft edges without any blur. The blending runs on
// colours multiplied by alpha and is turned back to straight colour at the end. Each call makes a
// new texture, so a picture used in several places should be drawn once and shared.
std::shared_ptr<Texture> Draw(int size, const std::vector<Layer>& layers) {
    // Four bytes a pixel, row after row from the top. The cast comes first so that the whole
    // product is computed as size_t and not as int.
    std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4, 0);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum{0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of a 4 by 4 grid inside the pixel, at 0.125,
                    // 0.375, 0.625 and 0.875 of its width. For size 96, pixel 0 and sx 0, u is
                    // 0.125 / 96, about 0.0013.
                    const float u = (x + (sx + 0.5f) / kSamples) / size, v = (y + (sy + 0.5f) / kSamples) / size;
                    glm::vec4 c{0};
                    // Later layers cover earlier ones, so the order of the list is the order of
                    // painting. A white layer of alpha 0.35 over an opaque red of 0.9 gives 0.35 +
                    // 0.9 * 0.65 = 0.935 in the red channel.
                    for (const Layer& l : layers)
                        if (l.inside(u, v))
                            c = glm::vec4(glm::vec3(l.color) * l.color.a, l.color.a) + c * (1 - l.color.a);
                    sum += c;
                }
            sum /= static_cast<float>(kSamples * kSamples);
            unsigned char* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            // Dividing by the alpha below restores the straight colour. A pixel with 8 of 16
            // samples in opaque gold averages to half gold at alpha 0.5, and is stored as full
            // gold at half alpha, so edges don't darken. A pixel no layer touches has alpha 0 and
            // is written as clear black instead of dividing by zero.
            const float a = sum.a;
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<unsigned char>(std::lround(255 * std::clamp(a > 0 ? sum[k] / a : 0.f, 0.f, 1.f)));
            p[3] = static_cast<unsigned char>(std::lround(255 * std::clamp(a, 0.f, 1.f)));
        }
    // The pixels are moved into the call, so px must not be read after this.
    auto tex = Texture::FromPixels(size, size, std::move(px));
    tex->repeat = false;
    return tex;
}

// Finds the nearest point of the box shrunk by r on all sides and accepts points within r of it,
// which rounds the corners. For the padlock's body (0.14 to 0.86, 0.44 to 0.94, r 0.1) the point
// (0.15, 0.45) is 0.09 off both ways: 0.0162 is more than 0.01, so it is outside.
bool RoundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
// Both radii count as inside. Callers add a test on y to cut the ring down to a half.
bool Ring(float x, float y, float cx, float cy, float inner, float outer) {
    const float d = std::hypot(x - cx, y - cy);
    return d >= inner && d <= outer;
}

// The rarity colour of a car index, by the catalogue's bands.

// Where the garage's stages stand: side by side, far enough apart that no camera sees two.
glm::vec3 StagePosition(int index) { return {60.f * static_cast<float>(index), 0, 0}; }

}  // namespace

// The shackle is painted first and runs down to y 0.5, while the body starts at 0.44, so the body
// hides the shackle's cut ends. Swapping these two layers would show them.
std::shared_ptr<Texture> GarageBuilder::PadlockPicture() {
    const glm::vec4 gold = t::kGold, dark = t::kTextOnGold, shade = t::kGoldDark;
    return Draw(96, {
                        {[](float x, float y) { return y < 0.5f && Ring(x, y, 0.5f, 0.42f, 0.15f, 0.27f); }, shade},
                        {[](float x, float y) { return RoundBox(x, y, 0.14f, 0.44f, 0.86f, 0.94f, 0.1f); }, gold},
                        {[](float x, float y) { return RoundBox(x, y, 0.14f, 0.86f, 0.86f, 0.94f, 0.06f); }, shade},
                        {[](float x, float y) {
                             // The keyhole is a circle with a slot 0.06 wide running from the
                             // circle's centre down to y 0.8.
                             return std::hypot(x - 0.5f, y - 0.64f) < 0.075f ||
                                    (std::abs(x - 0.5f) < 0.03f && y > 0.64f && y < 0.8f);
                         },
                         dark},
                    });
}

// The owned flag changes colours alone; both versions have the same outline, so one can replace
// the other on screen without a jump.
std::shared_ptr<Texture> GarageBuilder::MagnetPicture(bool owned) {
    const glm::vec4 body = owned ? glm::vec4(0.9f, 0.16f, 0.2f, 1) : glm::vec4(0.42f, 0.45f, 0.55f, 1);
    const glm::vec4 tips = owned ? glm::vec4(0.92f, 0.93f, 0.96f, 1) : glm::vec4(0.62f, 0.65f, 0.72f, 1);
    const glm::vec4 shine = {1, 1, 1, owned ? 0.35f : 0.18f};
    // A horseshoe open at the top: a lower half ring and two arms, the arms' ends bare metal.
    auto arm = [](float x, float y, float y0) {
        // The arms' x ranges match the half ring's radii around 0.5: 0.5 - 0.36 = 0.14 and 0.5 -
        // 0.17 = 0.33, mirrored on the right. Change the radii and these limits together, or the
        // arms no longer meet the curve at y 0.5.
        return y >= y0 && y <= 0.5f && ((x >= 0.14f && x <= 0.33f) || (x >= 0.67f && x <= 0.86f));
    };
    return Draw(256, {
                         {[](float x, float y) { return y >= 0.5f && Ring(x, y, 0.5f, 0.5f, 0.17f, 0.36f); }, body},
                         {[arm](float x, float y) { return arm(x, y, 0.1f); }, body},
                         {[arm](float x, float y) { return arm(x, y, 0.1f) && y < 0.26f; }, tips},
                         {[](float x, float y) { return y >= 0.52f && Ring(x, y, 0.5f, 0.5f, 0.27f, 0.31f); }, shine},
                     });
}

// Draws one crest twice, the second at 0.78 of the size, so the first shows as a rim around the
// face. As with the magnet, ownership changes the colours and not the shape.
std::shared_ptr<Texture> GarageBuilder::ShieldPicture(bool owned) {
    const glm::vec4 body = owned ? glm::vec4(0.16f, 0.52f, 0.98f, 1) : glm::vec4(0.42f, 0.45f, 0.55f, 1);
    const glm::vec4 face = owned ? glm::vec4(0.35f, 0.8f, 1, 1) : glm::vec4(0.55f, 0.58f, 0.68f, 1);
    const glm::vec4 mark = {1, 1, 1, owned ? 0.95f : 0.5f};
    // A crest: straight sides down to the middle, then curving in to a point.
    auto crest = [](float x, float y, float scale) {
        // Sizes are taken from the centre (0.5, 0.5), so a smaller scale stays inside the larger
        // crest. Scale 1 gives top 0.08, bottom 0.94 and half width 0.36.
        const float top = 0.5f - 0.42f * scale, bottom = 0.5f + 0.44f * scale, half = 0.36f * scale;
        if (y < top || y > bottom) return false;
        // Above this height the sides are straight, below it they curve; at scale 1 it is 0.48.
        // The rounded box used for the top corners also ends here, but it is asked about just the
        // topmost strip, so its own lower corners never show.
        const float split = 0.5f - 0.02f * scale;
        float w = half;
        if (y > split) {
            // Runs from 0 at the split to 1 at the bottom, and the half width follows a quarter
            // ellipse. Halfway down, at scale 1, it is 0.36 * sqrt(0.75), about 0.31. The max
            // keeps rounding at the very bottom from giving the root a negative number.
            const float k = (y - split) / (bottom - split);
            w = half * std::sqrt(std::max(0.f, 1 - k * k));
        } else if (y < top + 0.08f * scale) {
            // Rounded upper corners.
            return RoundBox(x, y, 0.5f - half, top, 0.5f + half, split, 0.08f * scale);
        }
        return std::abs(x - 0.5f) <= w;
    };
    return Draw(256, {
                         {[crest](float x, float y) { return crest(x, y, 1); }, body},
                         {[crest](float x, float y) { return crest(x, y, 0.78f); }, face},
                         {[](float x, float y) {
                              // The mark is a plus sign made of two bars, each 0.09 thick,
                              // crossing at y 0.42, above the picture's middle.
                              return (std::abs(x - 0.5f) < 0.045f && y > 0.26f && y < 0.7f) ||
                                     (std::abs(y - 0.42f) < 0.045f && x > 0.33f && x < 0.67f);
                          },
                          mark},
                     });
}

// For callers that have just a car index: it fetches the catalogue's groups itself. Build already
// holds the groups and calls the preview builder directly.
glm::vec4 GarageBuilder::RarityColor(int carIndex) {
    return CarPreviewBuilder::RarityColor(carIndex, GameData::LoadDefault().groups);
}

// --- Shared parts ---------------------------------------------------------------------------------------------

Button& GarageBuilder::Key(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                           glm::vec4 color, LocaleKey caption, int fontSize, std::function<void()> onClick) {
    // The menus' key (its lip just under its face, so the shadow stays attached), with a plain caption that keeps a
    // margin from the key's sides however long the word.
    Button& key = U::Key(name, parent, anchor, pos, size, color, caption, fontSize, std::move(onClick));
    // A key without a text is left as it is, so this also serves keys that get their arrow or
    // other content added as children.
    if (Text* text = U::KeyText(key)) {
        text->outlineColor = t::kNoOutline;
        // Leaves 22 units on either side of the text: a key 640 wide gives its caption 596.
        U::Place(text->gameObject(), U::kCenter, {0, 2}, {size.x - 44, size.y});
    }
    return key;
}

// For words that are looked up by key; Plain below takes its text as given, for numbers and
// symbols. Both drop the outline the shared labels can have, to keep the garage's texts alike.
Text& GarageBuilder::Caption(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                             LocaleKey key, int fontSize, glm::vec4 color, bool bold) {
    return U::Label(name, parent, anchor, pos, size, key, fontSize, color, bold, TextAnchor::MiddleCenter,
                    t::kNoOutline);
}

// Unlike Caption it lets the caller choose the alignment, which counters need so that they grow
// away from their neighbour.
Text& GarageBuilder::Plain(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                           std::string_view text, int fontSize, glm::vec4 color, bool bold, TextAnchor align) {
    return U::Value(name, parent, anchor, pos, size, text, fontSize, color, bold, align, t::kNoOutline);
}

// Returns the coin counter's text, which the caller has to keep if the number is to change later.
Text& GarageBuilder::TopBar(Transform* root, LocaleKey titleKey, std::function<void()> onBack) {
    auto& back = Key("backButton", root, U::kTopLeft, {110, -110}, {150, 120}, t::kGrey, "", 0, std::move(onBack));
    Plain("Arrow", &back.transform(), U::kCenter, {-4, 4}, {150, 120}, "\u25C0", 56, t::kWhite);
    // The title is moved 30 to the left to clear the coin pill. On a canvas 1080 wide it ends at
    // 540 - 30 + 220 = 730, and the pill starts at 1080 - 185 - 150 = 745.
    Caption("Title", root, U::kTop, {-30, -110}, {440, 120}, titleKey, t::kHeadingSize, t::kWhite);
    auto& pill = U::Panel("CoinPanel", root, U::kTopRight, {-185, -110}, {300, 110}, t::kCard, 55);
    U::Coin("CoinIcon", &pill.transform(), U::kLeft, {58, 0}, 76);
    return U::Number(Plain("coinText", &pill.transform(), U::kLeft, {198, 0}, {170, 100}, "0", 56, t::kGold, true,
                           TextAnchor::MiddleLeft));
}

// Must be added to the root after everything it has to cover. It starts hidden, so whoever begins
// a load has to activate it.
GameObject& GarageBuilder::LoadingCover(Transform* root) {
    auto& cover = U::Stretched("loadingPanel", root);
    U::Fill(cover, t::kCover, 0, true);
    Caption("LoadingText", &cover.transform(), U::kCenter, {0, 0}, {900, 120}, "loading", t::kHeadingSize, t::kWhite);
    cover.SetActive(false);
    return cover;
}

// Has to be the first child of the root, or it would be painted over the widgets made before it.
// The radii of the glow and the floor are half their heights, which makes their ends fully round.
void GarageBuilder::Backdrop(Transform* root) {
    auto& back = U::Stretched("Backdrop", root);
    U::Fill(back, t::kBackdrop);
    U::Panel("Glow", &back.transform(), U::kCenter, {0, 60}, {1500, 1200}, {0.12f, 0.15f, 0.27f, 0.55f}, 600);
    U::Panel("Floor", &back.transform(), U::kCenter, {0, -330}, {1300, 260}, {0.03f, 0.04f, 0.08f, 0.5f}, 130);
}

// --- The garage -------------------------------------------------------------------------------------------------

void GarageBuilder::Build(Scene&) {
    const GameData& data = GameData::LoadDefault();
    const int carCount = static_cast<int>(data.cars.size());
    const CarGroups& groups = data.groups;

    BuildSoundManager();
    CarPreviewBuilder::BuildLighting();
    // The ad network's controller, for the watch-ad unlock; the first one of the game lives on.
    GameObject::Create("AdsController").AddComponent<AdsController>();

    auto& garageGo = GameObject::Create("ScrollRectSelection");
    // The callbacks below capture this reference, not a copy, so they act on the live component.
    auto& g = garageGo.AddComponent<ScrollRectSelection>();
    g.carsSO = data.cars;
    g.quests = data.quests;
    g.carGroupsCount = groups.CarGroupsCount();
    // The fourth colour is the gold that the power-up entries also wear on their band.
    g.rarityColors = {t::kCommon, t::kRare, t::kEpic, t::kGold};
    g.groupsCarSound = LoadSound("button_group");
    g.backSound = LoadSound("button_back");
    g.playSound = LoadSound("button_play");
    g.nextCarSound = LoadSound("button_next");
    auto& preview = garageGo.AddComponent<CarPreview>();
    preview.cameraOffset = {0, 2.3f, -11.8f};
    preview.cameraEuler = {17, 0, 0};

    auto& canvasGo = GameObject::Create("Canvas");
    // The whole screen stays on the window in landscape too (the canvas matches the window's height there).
    U::ScreenCanvas(canvasGo);
    Transform* root = &canvasGo.transform();
    Backdrop(root);

    g.coinText = &TopBar(root, "garage", [&g] { g.BackToMenuButton(); });

    // --- The selected entry's number, name and rarity ---
    // "1 / 24 cars", centred as written: the row takes each text's own width; the slash rides in the gap.
    auto& countRow = U::Create("CarCount", root, U::kTop, {0, -250}, {900, 90});
    // The number and the count have no fixed places of their own: the row sets them side by side
    // from their text widths.
    auto& row = countRow.AddComponent<CollapsingRow>();
    row.spacing = 44;
    row.fitTexts = true;
    g.currentCarText = &Plain("currentCarText", &countRow.transform(), U::kCenter, {0, 0}, {200, 90}, "1",
                              t::kHeadingSize, t::kWhite, true, TextAnchor::MiddleCenter);
    g.currentCarText->wrap = false;
    // Child of the number, so it moves along when 9 becomes 10. Its offset of 22 is half the row's
    // spacing of 44, which centres it in the gap; change the two together.
    Plain("Slash", &g.currentCarText->transform(), U::kRight, {22, -6}, {40, 80}, "/", t::kBodySize, t::kMuted, false);
    auto& count = Caption("allCarsCountText", &countRow.transform(), U::kCenter, {0, -6}, {300, 80}, "", t::kBodySize,
                          t::kMuted, false);
    count.wrap = false;
    // The row takes its width from the text, so the text must not in turn fit its size to the
    // width.
    count.bestFit = false;
    g.localizeAllCarsCount = U::LocalizeOf(&count);
    g.carNameText = &Caption("carNameText", root, U::kTop, {0, -350}, {1000, 110}, "", t::kTitleSize, t::kWhite);
    g.localizeCarName = U::LocalizeOf(g.carNameText);
    g.carGroupText = &Caption("carGroupText", root, U::kTop, {0, -440}, {700, 70}, "", t::kBodySize, t::kCommon);
    g.localizeRarity = U::LocalizeOf(g.carGroupText);

    // --- The carousel: a masked window the pointer drags, holding the strip of entries ---
    auto& carousel = U::Create("carousel", root, U::kCenter, {0, 20}, {1080, 880});
    // Cuts off the entries to the left and right of the window; without it the whole strip would
    // show across the screen.
    carousel.AddComponent<RectMask>();
    U::Fill(carousel, t::kClear, 0, true);
    carousel.AddComponent<CarSelectionController>();
    preview.viewport = carousel.GetComponent<RectTransform>();
    auto& strip = U::Create("panel", &carousel.transform(), U::kCenter, {0, 0}, {1080, 880});
    g.panel = strip.GetComponent<RectTransform>();

    // The two extra entries are the magnet at index carCount and the shield right after it. With
    // 24 cars they are 24 and 25.
    const int entries = carCount + 2;
    // These lists are sized up front and written by index. Power-up entries keep a null badge and
    // a null view, and false and 0 for the ad unlock, so code walking them must expect that.
    g.vehicles.assign(entries, nullptr);
    g.lockBadges.assign(entries, nullptr);
    g.carViews.assign(entries, nullptr);
    g.adsPurchaseCarNumbers.assign(entries, false);
    g.adsPurchaseTarget.assign(entries, 0);
    // Drawn once here and shared by the badges of all cars.
    const auto padlock = PadlockPicture();
    for (int i = 0; i < entries; ++i) {
        const bool isCar = i < carCount;
        const glm::vec4 accent = isCar ? CarPreviewBuilder::RarityColor(i, groups) : t::kGold;
        // Entry 0 sits at the strip's centre and the others follow to its right, outside the
        // strip's own rectangle. Moving the strip left by i times the spacing brings entry i to
        // the middle.
        auto& entry = U::Panel("Entry" + std::to_string(i), &strip.transform(), U::kCenter,
                               {ScrollRectSelection::kEntrySpacing * i, 0}, {900, 860}, t::kCard, 56);
        U::Panel("Band", &entry.transform(), U::kTop, {0, -10}, {760, 12}, accent, 6, {0.5f, 1});
        // Appended, not assigned by index, so it matches the other lists just because the loop
        // runs in order and adds one panel per entry.
        g.carPanels.push_back(&entry);
        if (isCar) {
            const LevelSettings& car = data.cars[i];
            g.adsPurchaseCarNumbers[i] = car.adsPurchase;
            g.adsPurchaseTarget[i] = car.adsPurchaseTarget;
            Plain("Number", &entry.transform(), U::kTopLeft, {110, -60}, {160, 60}, "#" + std::to_string(i + 1),
                  t::kSmallSize, t::kMuted, true, TextAnchor::MiddleLeft);
            // The car's 3D view: its own stage far from the others, drawn into this picture while in sight.
            auto& view = U::Create("View", &entry.transform(), U::kCenter, {0, -10}, {900, 760});
            auto& image = U::Fill(view, t::kWhite);
            g.carViews[i] = &image;
            auto& stage = GameObject::Create("Stage" + std::to_string(i));
            // Stages are 60 units apart along x, so the one of car 3 stands at x = 180.
            stage.transform().SetPosition(StagePosition(i));
            GameObject& model = CarPreviewBuilder::Model(car, &stage.transform(), accent);
            // The scene's values are the unfocused ones; the garage focuses the centred car.
            model.transform().SetLocalPosition({0, ScrollRectSelection::kCarUnfocusedY, 0});
            model.transform().SetLocalScale(glm::vec3(ScrollRectSelection::kCarUnfocusedScale));
            g.vehicles[i] = &model;
            // Holds cars alone, added in order, so a view's position here equals the car's index
            // as long as the cars come before the power-ups.
            preview.views.push_back({&image, &stage, model.transform().Find(CarPreview::kTurntable),
                                     model.GetComponentInChildren<BlobShadow>(true)});
            // A locked car says how it is won: on the roulette, or (the marked ones) by watching videos.
            auto& lock = U::Panel("Lock", &entry.transform(), U::kTopRight, {-36, -66}, {600, 84}, t::kPanelSolid, 42,
                                  {1, 0.5f});
            auto& padlockIcon = U::Create("Padlock", &lock.transform(), U::kRight, {-50, 0}, {64, 64});
            U::Fill(padlockIcon, t::kWhite).sprite = padlock;
            auto& lockText = Caption("LockedText", &lock.transform(), U::kRight, {-300, -2}, {460, 70},
                                     car.adsPurchase ? LocaleKey("wonWithVideos") : LocaleKey("wonOnRoulette"),
                                     t::kSmallSize - 4, t::kGold);
            // Keeps the text against the padlock however short the translation is; Caption would
            // centre it.
            lockText.alignment = TextAnchor::MiddleRight;
            // Ownership isn't looked up while building: cars come with a badge and the power-ups
            // in grey, and the garage component gets the pointers to change that.
            g.lockBadges[i] = &lock;
        } else {
            const bool magnet = i == carCount;
            // The power-up's picture bobs inside its holder, the entry's model.
            auto& holder =
                U::Create(magnet ? "MagnetModel" : "ShieldModel", &entry.transform(), U::kCenter, {0, 0}, {420, 420});
            auto& pictureGo = U::Stretched(magnet ? "magnetImage" : "shieldImage", &holder.transform());
            auto& picture = U::Fill(pictureGo, t::kWhite);
            picture.preserveAspect = true;
            picture.sprite = magnet ? MagnetPicture(false) : ShieldPicture(false);
            if (magnet) {
                g.magnetImage = &picture;
                // The owned version is drawn now and kept aside, so that switching to it is a
                // change of sprite and needs no new drawing.
                g.enabledMagnetSprite = MagnetPicture(true);
            } else {
                g.shieldImage = &picture;
                g.enabledShieldSprite = ShieldPicture(true);
            }
            g.vehicles[i] = &holder;
        }
    }
    // Two entries at most are in the window at once; a third camera covers a fast pass.
    for (int s = 0; s < 3; ++s)
        preview.slots.push_back(CarPreviewBuilder::Slot("PreviewCamera" + std::to_string(s), 28));

    // --- Arrows over the carousel's edges ---
    g.leftButton = &Key("leftButton", root, U::kLeft, {74, 20}, {116, 210}, t::kPanelSolid, "", 0, {});
    Plain("Arrow", &g.leftButton->transform(), U::kCenter, {-4, 4}, {116, 210}, "\u25C0", 64, t::kWhite);
    g.rightButton = &Key("rightButton", root, U::kRight, {-74, 20}, {116, 210}, t::kPanelSolid, "", 0, {});
    Plain("Arrow", &g.rightButton->transform(), U::kCenter, {4, 4}, {116, 210}, "\u25B6", 64, t::kWhite);

    // --- Rarity jumps: the first car of each group ---
    const std::array<int, 3> firsts{0, groups.commonCount, groups.rareCount};
    constexpr std::array<LocaleKey, 3> groupKeys{"common", "rare", "epic"};
    const std::array<glm::vec4, 3> groupColors{t::kCommon, t::kRare, t::kEpic};
    const std::array<const char*, 3> groupNames{"commonButton", "rareButton", "epicButton"};
    std::array<Button*, 3> groupButtons{};
    for (int k = 0; k < 3; ++k) {
        // Copied into the callback by value, because the loop's variables are gone when the key is
        // pressed. The group numbers are used as start indexes, not sizes: rareCount is where the
        // epic cars begin, so it has to include the common ones.
        const int first = firsts[k];
        groupButtons[k] = &Key(groupNames[k], root, U::kCenter, {-340.f + 340.f * k, -520}, {300, 110}, groupColors[k],
                               groupKeys[k], t::kSmallSize + 4, [&g, first] { g.GoToButton(first); });
    }
    g.commonButton = groupButtons[0];
    g.rareButton = groupButtons[1];
    g.epicButton = groupButtons[2];

    // --- The selected entry's action: race, watch an ad, or the owned-for-good badge ---
    g.playButton = &Key("playButton", root, U::kCenter, {0, -730}, {640, 170}, t::kGreen, "play", t::kHeadingSize,
                        [&g] { g.StartGame(); });
    g.adsPurchaseButton =
        &Key("adsPurchaseButton", root, U::kCenter, {0, -730}, {640, 170}, t::kBlue, "", 0, [&g] { g.ShowAds(); });
    Transform* ads = &g.adsPurchaseButton->transform();
    Plain("Play", ads, U::kLeft, {62, 2}, {80, 100}, "\u25B6", 54, t::kWhite);
    Caption("Caption", ads, U::kLeft, {235, 2}, {260, 130}, "unlockWithAds", t::kSmallSize + 2, t::kWhite);
    // The videos watched so far (all of them, in races too) and the target: long counts shrink, never wrap.
    auto& counts = U::Panel("Counts", ads, U::kRight, {-150, 2}, {270, 110}, {0.05f, 0.2f, 0.5f, 0.6f}, 40);
    // Right-aligned up to the slash, while the target after it is left-aligned, so both stay next
    // to the slash whatever their length. The boxes span -126 to -14 and 14 to 126 in a panel
    // reaching 135 either way.
    g.adsPurchaseCurrent = &U::Number(Plain("adsPurchaseCurrent", &counts.transform(), U::kCenter, {-70, 0}, {112, 100},
                                            "0", t::kButtonSize, t::kWhite, true, TextAnchor::MiddleRight));
    Plain("Slash", &counts.transform(), U::kCenter, {0, 0}, {30, 100}, "/", t::kButtonSize, t::kMuted);
    g.adsPurchaseAmount = &U::Number(Plain("adsPurchaseAmount", &counts.transform(), U::kCenter, {70, 0}, {112, 100},
                                           "0", t::kButtonSize, t::kGold, true, TextAnchor::MiddleLeft));
    // Long counts may shrink to a third of the normal size before they run out of room.
    g.adsPurchaseCurrent->minFontSize = g.adsPurchaseAmount->minFontSize = t::kButtonSize / 3;
    auto& forever = U::Panel("infinityImage", root, U::kCenter, {0, -730}, {640, 150}, t::kCardAlt, 75);
    Plain("Infinity", &forever.transform(), U::kLeft, {90, 6}, {120, 140}, "\u221E", 110, t::kGold);
    Caption("Caption", &forever.transform(), U::kCenter, {70, 0}, {460, 100}, "ownedForever", t::kBodySize, t::kWhite);
    g.infinityImage = &forever;
    // All three start hidden, so nothing is offered until the component picks the one that fits
    // the selected entry.
    g.playButton->gameObject().SetActive(false);
    g.adsPurchaseButton->gameObject().SetActive(false);
    forever.SetActive(false);

    // --- No connection for the video ---
    Transform* card = nullptr;
    // Dialog fills in card through the pointer, so the texts and the key below can be made only
    // after this call. They go on the card, not on the dialog's root, and hide along with it.
    auto& error = U::Dialog("errorPanel", root, {860, 560}, &card);
    Caption("Title", card, U::kTop, {0, -100}, {800, 100}, "noConnection", t::kHeadingSize, t::kRed);
    Caption("Hint", card, U::kCenter, {0, 10}, {760, 150}, "noConnectionText", t::kBodySize, t::kMuted, false);
    g.errorOkButton = &Key("errorOkButton", card, U::kBottom, {0, 120}, {360, 140}, t::kBlue, "ok", t::kButtonSize, {});
    g.errorPanel = &error;

    // Created last so that it lies over the whole screen, the error dialog included.
    g.loadingPanel = &LoadingCover(root);
}

}  // namespace vx
