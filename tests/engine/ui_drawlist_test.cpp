// What the canvases hand to the renderer: order, visibility, fills, text rasterisation and the scroll strip.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Time.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollStrip.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl_ttf/FontCache.h"
#include "ui_fixture.h"

using namespace vx;

namespace {

// Fixture for tests that lay out a small widget tree, build the draw list and compare the
// resulting quads. The expected numbers are screen pixels with y growing upwards and the canvas
// centre at (540, 960), so a box at {0, 0} of size {400, 100} covers x 340 to 740 and y 910 to
// 1010.
class UiDrawListTest : public test::UiWorld {
protected:
    // Kept across calls, so a test can look at the last list after Build and can check that its
    // storage is reused.
    std::vector<UiQuad> quads;
    // Refills the one shared list and returns a reference to it. A reference from an earlier call
    // therefore shows the newest quads; a test that needs an old quad must copy it before building
    // again.
    std::vector<UiQuad>& Build() {
        UiDrawList::Build(quads);
        return quads;
    }
    // The object must already carry an Image, since the component pointer is dereferenced without
    // a check.
    static void Colour(GameObject& go, glm::vec4 c) { go.GetComponent<Image>()->color = c; }
};

TEST_F(UiDrawListTest, QuadsComeInDrawOrderAndSkipWhatIsNotShown) {
    // The canvas with the higher order is made first, so a list in creation order would put its
    // quad first and fail the checks below.
    GameObject& top = MakeCanvas("top", 10);
    GameObject& bottom = MakeCanvas("bottom", -1);
    GameObject& a = Box("a", bottom, {0, 0}, {100, 100});
    GameObject& a1 = Box("a1", a, {0, 0}, {50, 50});
    GameObject& b = Box("b", bottom, {0, 0}, {100, 100});
    GameObject& t = Box("t", top, {0, 0}, {100, 100});
    // See-through, so that none hides another.
    Colour(a, {1, 0, 0, 0.5f});
    Colour(a1, {0, 1, 0, 0.5f});
    Colour(b, {0, 0, 1, 0.5f});
    Colour(t, {1, 1, 0, 0.5f});
    GameObject& hidden = Box("hidden", bottom, {0, 0}, {100, 100});
    // Three ways of not being shown follow, each on its own box: an inactive object, a colour with
    // alpha 0, and a disabled Image. None may leave a quad behind.
    hidden.SetActive(false);
    Colour(Box("clear", bottom, {0, 0}, {100, 100}), {1, 1, 1, 0});
    Box("disabled", bottom, {0, 0}, {100, 100}).GetComponent<Image>()->enabled = false;

    auto& q = Build();
    // Seven boxes were made and three are not shown, which leaves a, a1, b and t.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, glm::vec4(1, 0, 0, 0.5f)) << "lower canvas first, parent before child";
    EXPECT_EQ(q[1].color, glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(q[2].color, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(q[3].color, glm::vec4(1, 1, 0, 0.5f));
    EXPECT_EQ(q[0].texture, nullptr);

    // Switching off the Canvas component drops the one quad of the top canvas, 4 - 1 = 3.
    // Deactivating the other canvas's whole object then empties the list.
    top.GetComponent<Canvas>()->enabled = false;
    EXPECT_EQ(Build().size(), 3u);
    bottom.SetActive(false);
    EXPECT_TRUE(Build().empty());
}

// A later plain, opaque rectangle hides what lies wholly inside it (but for its rounded corners); a see-through one,
// a sprite (which may have see-through pixels) or a quad only partly covered stays drawn.
TEST_F(UiDrawListTest, WhatAnOpaquePanelHidesIsNotDrawn) {
    // One arrangement of a quad under a 300 by 300 panel centred on the canvas, with positions
    // relative to that centre. The panel spans -150 to 150 on both axes.
    struct Case {
        const char* what;
        glm::vec2 at, size;  // of the quad under the panel
        float panelAlpha, panelRadius;
        bool sprite;
        bool hidden;
    };
    // Worked cases: at {160, 0} the lower quad spans x 110 to 210 and sticks out past 150. At
    // {-140, 140} it reaches the panel's corner (-150, 150), about 57 from the rounding centre
    // (-110, 110), so with radius 40 that corner is uncovered and the quad must stay.
    const Case cases[] = {
        {"inside", {0, 0}, {100, 100}, 1, 0, false, true},
        {"partly outside", {160, 0}, {100, 100}, 1, 0, false, false},
        {"see-through panel", {0, 0}, {100, 100}, 0.99f, 0, false, false},
        {"sprite panel", {0, 0}, {100, 100}, 1, 0, true, false},
        {"in a rounded corner", {-140, 140}, {20, 20}, 1, 40, false, false},
        {"inside the rounded panel", {0, 0}, {100, 100}, 1, 40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& canvas = MakeCanvas("Canvas");
        Colour(Box("under", canvas, c.at, c.size), {1, 0, 0, 1});
        GameObject& panel = Box("panel", canvas, {0, 0}, {300, 300});
        Image& img = *panel.GetComponent<Image>();
        img.color = {0, 0, 1, c.panelAlpha};
        img.cornerRadius = c.panelRadius;
        // Even an all-white texture counts as a sprite here: the decision rests on a sprite being
        // set, not on its pixels.
        if (c.sprite) img.sprite = Texture::White();
        EXPECT_EQ(Build().size(), c.hidden ? 1u : 2u);
        // The panel comes last in draw order in either outcome, so back() finds it whether one or
        // two quads remain.
        EXPECT_EQ(quads.back().color, glm::vec4(0, 0, 1, c.panelAlpha)) << "the panel is drawn";
        // Each case needs an empty scene, or the earlier canvas would add its quads to the next
        // count. The frame is run so that the destruction has taken effect before the next canvas
        // is made.
        Destroy(canvas);
        Engine::Frame();
    }
}

TEST_F(UiDrawListTest, FillsCropOrPassTheSector) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& bar = Box("bar", canvas, {0, 0}, {400, 100});
    auto* img = bar.GetComponent<Image>();
    img->sprite = std::make_shared<Texture>();
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;

    img->fillMethod = Image::FillMethod::Horizontal;
    // Copied out of the list because the next Build overwrites it. at() throws on an empty list,
    // so a missing quad fails the test instead of reading past the end. The crop keeps the left
    // edge: 540 - 200 = 340, and the width is 400 * 0.25 = 100.
    UiQuad q = Build().at(0);
    EXPECT_FLOAT_EQ(q.screen.x, 340);
    EXPECT_FLOAT_EQ(q.screen.width, 100);
    EXPECT_FLOAT_EQ(q.uv.z, 0.25f);
    // The crop has already shortened the quad and its texture range, so no fill is left for the
    // renderer to apply.
    EXPECT_EQ(q.fillMethod, UiFillNone);

    img->fillMethod = Image::FillMethod::Vertical;
    q = Build().at(0);
    // A quarter of the height 100 is 25, kept at the bottom edge 960 - 50 = 910. In the texture v
    // runs downwards, so the kept strip goes from 1 to 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(q.screen.height, 25);
    EXPECT_FLOAT_EQ(q.screen.y, 910);
    EXPECT_FLOAT_EQ(q.uv.y, 1);      // bottom edge of the sprite
    EXPECT_FLOAT_EQ(q.uv.w, 0.75f);  // a quarter of the way up

    img->fillMethod = Image::FillMethod::Radial360;
    img->fillClockwise = false;
    q = Build().at(0);
    EXPECT_EQ(q.fillMethod, UiFillRadial360);
    // A sector is no rectangle, so the quad keeps its full width of 400 and the amount and
    // direction travel with it.
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_FALSE(q.fillClockwise);
    EXPECT_FLOAT_EQ(q.screen.width, 400);

    // An empty fill yields no quad at all, rather than one of zero size.
    img->fillAmount = 0;
    EXPECT_TRUE(Build().empty());
}

TEST_F(UiDrawListTest, AMaskClipsWhatItsChildrenShowAndTake) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& view = Box("view", canvas, {0, 0}, {400, 400});  // x 340..740
    view.AddComponent<RectMask>();
    Colour(view, {0, 0, 0, 1});
    GameObject& inside = Box("inside", view, {0, 0}, {100, 100});
    GameObject& straddling = Box("straddling", view, {200, 0}, {200, 200});  // x 640..840: right half hidden
    GameObject& outside = Box("outside", view, {600, 0}, {100, 100});
    // A sprite is set so that the texture range can be checked along with the cut rectangle.
    straddling.GetComponent<Image>()->sprite = std::make_shared<Texture>();
    Colour(inside, {1, 0, 0, 1});
    Colour(straddling, {0, 1, 0, 1});
    Colour(outside, {0, 0, 1, 1});

    auto& q = Build();
    // The outside box spans x 1090 to 1190, wholly past the mask's right edge at 740. The masked
    // object's own image is still drawn, and it comes first as the parent.
    ASSERT_EQ(q.size(), 3u) << "the view, the inside box and the visible half; the outside box is gone";
    EXPECT_EQ(q[2].color, glm::vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(q[2].screen.x, 640);
    EXPECT_FLOAT_EQ(q[2].screen.width, 100);
    EXPECT_FLOAT_EQ(q[2].uv.x, 0);
    // Of the 200 units from 640 to 840, the 100 up to 740 stay visible, so u ends at 100 / 200 =
    // 0.5.
    EXPECT_FLOAT_EQ(q[2].uv.z, 0.5f) << "the texture is cut with the quad";

    EXPECT_EQ(EventSystem::Raycast({690, 960}), &straddling);
    // x 800 lies within the box's full rectangle but beyond the mask, so hit testing must apply
    // the same clip as drawing.
    EXPECT_EQ(EventSystem::Raycast({800, 960}), nullptr) << "the hidden half takes no touch";
    EXPECT_FALSE(EventSystem::Tap("outside"));
    EXPECT_TRUE(EventSystem::Tap("straddling")) << "tapped in its visible part";
    EXPECT_TRUE(EventSystem::Tap("inside"));
}

TEST_F(UiDrawListTest, BuildingAgainReusesTheList) {
    GameObject& canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 20; ++i) Box("b" + std::to_string(i), canvas, {i * 10.f, 0}, {10, 10});
    Build();
    // Taken after the first Build, which may have had to allocate. Five more builds of the same
    // scene must then fit in that storage, so the address stays the same.
    const UiQuad* storage = quads.data();
    for (int i = 0; i < 5; ++i) Build();
    EXPECT_EQ(quads.data(), storage);
    EXPECT_EQ(quads.size(), 20u);
}

TEST_F(UiDrawListTest, HiddenTextsGetTheirPixelsTwoFramesLaterAndLeaveTheQueueWhenDestroyed) {
    GameObject& canvas = MakeCanvas("Canvas");
    auto label = [&](const std::string& name, GameObject& parent) -> Text& {
        GameObject& go = GameObject::Create(name, &parent.transform());
        go.AddComponent<RectTransform>().sizeDelta = {800, 200};
        auto& t = go.AddComponent<Text>();
        // The object's name doubles as its text, which gives every label a single line.
        t.SetText(name);
        return t;
    };
    GameObject& panel = GameObject::Create("panel", &canvas.transform());
    panel.AddComponent<RectTransform>();
    // Deactivated before its labels are made, so both count as hidden from the start.
    panel.SetActive(false);
    Text& shown = label("shown", canvas);
    Text& hidden = label("hidden", panel);
    Text& doomed = label("doomed", panel);

    // Sums both counters, so one unit of work is counted whether a text is laid out from glyphs or
    // rasterised whole.
    auto work = [] { return Text::rasterizations + Text::layouts; };
    // The counters are static and shared by all texts, so the test compares differences from this
    // value, not absolute counts.
    const uint64_t before = work();
    shown.PrepareSoon();
    hidden.PrepareSoon();
    doomed.PrepareSoon();
    hidden.PrepareSoon();  // asked twice, queued once
    EXPECT_EQ(work(), before) << "nothing is drawn while the scene is built";
    // Destroyed while still queued: its entry must go without being prepared, or the final count
    // would be one higher.
    Destroy(doomed.gameObject());
    Engine::Frame();  // the frame the scene is first shown in: the destroyed text goes, the hidden one still waits
    Build();
    // The one unit is the shown label. The hidden one waits for the next frame, so that the first
    // visible frame does not also pay for it.
    EXPECT_EQ(work(), before + 1) << "the text on screen is drawn with its frame";
    Engine::Frame();
    Build();
    EXPECT_EQ(work(), before + 2) << "only the hidden text that still exists is drawn";
    EXPECT_GT(hidden.rasterizedPixelSize(), 0);
    // Activation alone must not discard the prepared result, or the count would rise to before +
    // 3.
    panel.SetActive(true);
    Build();
    EXPECT_EQ(work(), before + 2) << "shown later, it finds its pixels made";
}

// A one-line text is drawn as quads of its font's glyph atlas: laid out once per change, never rasterised, the
// glyphs sharing one texture and centred in the box as the whole image was.
TEST_F(UiDrawListTest, OneLineTextIsLaidOutFromTheAtlasOncePerChange) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& label = GameObject::Create("label", &canvas.transform());
    label.AddComponent<RectTransform>().sizeDelta = {800, 200};
    auto& text = label.AddComponent<Text>();
    text.SetText("Score 0");
    const uint64_t rasterBefore = Text::rasterizations, before = Text::layouts;
    // The glyph quads, all from one atlas, and the box they cover.
    auto glyphs = [&] {
        EXPECT_FALSE(quads.empty());
        // Starts from the first quad and grows to cover the rest. Starting from an empty rectangle
        // would pull the origin (0, 0) into the union and spoil the centre.
        Rect box = quads.empty() ? Rect{} : quads[0].screen;
        for (const UiQuad& q : quads) {
            EXPECT_EQ(q.texture, quads[0].texture);
            // The far edges are worked out before x and y move, because the width still belongs to
            // the old origin. Moving x first would shift the right edge along with it.
            const float x1 = std::max(box.x + box.width, q.screen.x + q.screen.width);
            const float y1 = std::max(box.y + box.height, q.screen.y + q.screen.height);
            box.x = std::min(box.x, q.screen.x);
            box.y = std::min(box.y, q.screen.y);
            box.width = x1 - box.x;
            box.height = y1 - box.y;
        }
        return box;
    };

    for (int i = 0; i < 5; ++i) Build();
    EXPECT_EQ(quads.size(), 6u) << "a quad per inked glyph (the space has none)";
    EXPECT_EQ(Text::layouts, before + 1);
    // The tolerance allows for glyph side bearings and rounding to whole pixels, as the box covers
    // the ink and not the advance widths.
    EXPECT_NEAR(glyphs().center().x, 540, 1.5);  // centred in its box
    const Texture* atlas = quads[0].texture;
    ASSERT_NE(atlas, nullptr);
    bool inked = false;
    // Steps through the alpha bytes, every fourth from index 3, to show that the atlas really
    // holds glyph pixels and not just space reserved for them.
    for (std::size_t i = 3; i < atlas->pixels.size(); i += 4) inked |= atlas->pixels[i] > 128;
    EXPECT_TRUE(inked);

    const uint64_t revision = text.revision();
    // Setting an equal string must leave the revision alone, since a counter that is set every
    // frame would otherwise be laid out every frame.
    text.SetText("Score 0");
    EXPECT_EQ(text.revision(), revision);
    Build();
    EXPECT_EQ(Text::layouts, before + 1) << "the same text again costs nothing";

    text.color = {1, 0, 0, 0.5f};
    Build();
    EXPECT_EQ(Text::layouts, before + 1) << "colour is applied when drawn";
    for (const UiQuad& q : quads) EXPECT_EQ(q.color, glm::vec4(1, 0, 0, 0.5f));

    text.SetText("Score 10");
    Build();
    Build();
    EXPECT_EQ(Text::layouts, before + 2);
    EXPECT_EQ(quads.size(), 7u);
    EXPECT_EQ(quads[0].texture, atlas) << "the same face and size draw from the same atlas";
    // Assigned directly, without SetText, so the next build has to notice the changed size by
    // itself.
    text.fontSize = 96;
    Build();
    EXPECT_EQ(Text::layouts, before + 3);
    EXPECT_NE(quads[0].texture, atlas) << "another size has its own atlas";
    Screen::width = 540;  // the window shrinks: fewer pixels per canvas unit
    Screen::height = 960;
    Build();
    // The second build at the new window size must find the layout made by the first: one more
    // layout in total, not two.
    Build();
    EXPECT_EQ(Text::layouts, before + 4);
    EXPECT_EQ(Text::rasterizations, rasterBefore) << "nothing was rasterised whole";

    // The wide-coverage face draws Japanese and Korean from its atlas too.
    text.font = FontFace::Cjk;
    text.SetText("スコア 점수");
    Build();
    // Three Japanese and two Korean characters give five quads; the space gives none.
    EXPECT_EQ(quads.size(), 5u);
    // Outlined, the outline's glyphs come first, in its colour, from an atlas of their own.
    text.outlineColor = {0, 0, 1, 1};
    Build();
    ASSERT_EQ(quads.size(), 10u);
    // The outline colour has alpha 1 but is drawn with 0.5: the text's own alpha scales the
    // outline too, so that both fade together.
    EXPECT_EQ(quads[0].color, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(quads[9].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_NE(quads[0].texture, quads[9].texture);
    EXPECT_EQ(Text::rasterizations, rasterBefore);
    // More than one line is drawn whole.
    text.SetText("two\nlines");
    Build();
    // The whole image carries fill and outline together, so even an outlined text comes down to
    // one quad here.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Text::rasterizations, rasterBefore + 1);
}

// Best fit from the atlases picks the size the whole-image path picks and lays the line out as large as its pixels,
// outlined or not.
TEST_F(UiDrawListTest, BestFitFromGlyphsMatchesTheRasterisedFit) {
    // A text and the box it must fit. The cases vary whether width or height is the tighter limit,
    // and include accented and Japanese characters.
    struct Case {
        const char* text;
        float width, height;
        bool wrap;
    };
    for (const Case& c :
         {Case{"Best 12345", 900, 200, false}, Case{"Best 12345", 150, 200, false}, Case{"Best 12345", 400, 30, true},
          Case{"Höchster Punktestand", 200, 60, false}, Case{"ベストスコア", 120, 100, false}}) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.width);
        for (bool outlined : {false, true}) {
            SCOPED_TRACE(outlined);
            // Two separate objects with equal settings, so neither path can pick up a size or
            // result the other has stored.
            Text drawn, whole;
            for (Text* t : {&drawn, &whole}) {
                t->SetText(c.text);
                t->fontSize = 64;
                t->bestFit = true;
                t->minFontSize = 12;
                t->wrap = c.wrap;
                // An outline with alpha 0 stands for no outline.
                t->outlineColor = {0, 0, 0, outlined ? 1.f : 0.f};
            }
            const TextGlyphs* run = drawn.Glyphs(1, c.width, c.height);
            const Texture* tex = whole.Rasterize(1, c.width, c.height);
            ASSERT_NE(run, nullptr);
            ASSERT_NE(tex, nullptr);
            // Equal pixel sizes alone would not show equal spacing, so the extents of the line are
            // compared as well.
            EXPECT_EQ(drawn.rasterizedPixelSize(), whole.rasterizedPixelSize());
            EXPECT_EQ(run->width, tex->width);
            EXPECT_EQ(run->height, tex->height);
        }
    }
}

TEST_F(UiDrawListTest, LatinTextWithCjkCharactersDrawsFromTheWideFace) {
    Text sans, cjk;
    sans.SetText("Best スコア");
    cjk.SetText("Best スコア");
    cjk.font = FontFace::Cjk;
    const Texture* a = sans.Rasterize(1, 1000);
    const Texture* b = cjk.Rasterize(1, 1000);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, b->width);
    EXPECT_EQ(a->pixels, b->pixels);
    Text latin;
    // Gives the equality above its meaning: if both faces produced the same image anyway, matching
    // pixels would not show that the wide face had been chosen.
    latin.SetText("Best");
    EXPECT_NE(latin.Rasterize(1, 1000)->height, b->height) << "pure Latin text keeps its own face";
}

// Short one-line texts are put together from cached glyphs; they must come out exactly as SDL_ttf lays them out,
// with or without a wrap width, or the counters would jitter against the labels drawn the long way.
TEST_F(UiDrawListTest, OneLineTextsFromCachedGlyphsMatchTheFontRenderer) {
    // One text with its style, compared pixel by pixel with a direct SDL_ttf rendering.
    struct Case {
        const char* text;
        int size;
        bool bold;
        int wrap;  // 0: no wrapping
        TextAnchor alignment;
        FontFace face = FontFace::Sans;
    };
    const Case cases[] = {{"0123456789", 48, false, 2000, TextAnchor::MiddleCenter},
                          {"Score 12 345", 20, false, 0, TextAnchor::MiddleCenter},
                          {"x1,000 / 3:07", 64, true, 999, TextAnchor::UpperCenter},
                          {"jW.Tj AV", 37, false, 601, TextAnchor::LowerRight},
                          {"7", 96, true, 0, TextAnchor::MiddleLeft},
                          {"(fly) -> 40%", 13, false, 300, TextAnchor::UpperLeft},
                          {"987", 31, false, 120, TextAnchor::MiddleRight},
                          {"Best 2048", 40, false, 500, TextAnchor::MiddleCenter, FontFace::Cjk},
                          {"x12", 44, true, 0, TextAnchor::MiddleCenter, FontFace::Cjk}};
    for (const Case& c : cases) {
        Text text;
        text.SetText(c.text);
        text.fontSize = c.size;
        text.bold = c.bold;
        text.wrap = c.wrap > 0;
        text.alignment = c.alignment;
        text.font = c.face;
        const Texture* t = text.Rasterize(1, static_cast<float>(c.wrap));
        ASSERT_NE(t, nullptr) << c.text;
        // The scale passed to Rasterize is 1, so the font size in pixels equals fontSize and the
        // reference can ask for c.size directly.
        TTF_Font* f = FontCache::Get(c.face, c.bold, c.size);
        ASSERT_NE(f, nullptr);
        // Takes the column out of the anchor, which works as long as the enumerators run left,
        // centre, right within each row of three. A remainder of 0 is left, 1 centre and 2 right.
        const int side = static_cast<int>(c.alignment) % 3;
        // The alignment is a setting of the font object itself, so it has to be in place before
        // the reference is rendered.
        TTF_SetFontWrappedAlign(f, side == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : side == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_RIGHT);
        // White ink leaves the glyph coverage to the alpha channel. A wrap length of 0 makes
        // SDL_ttf break at newlines only, which matches the cases without wrapping.
        SDL_Surface* ref = TTF_RenderUTF8_Blended_Wrapped(f, c.text, SDL_Color{255, 255, 255, 255}, c.wrap);
        ASSERT_NE(ref, nullptr);
        // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, the
        // order in which the texture's bytes are compared below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(ref, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(ref);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(t->width, rgba->w) << c.text;
        EXPECT_EQ(t->height, rgba->h) << c.text;
        int differing = 0;
        // The loops index both images with the same coordinates, so they run only when the sizes
        // agree; a mismatch has already been reported.
        if (t->width == rgba->w && t->height == rgba->h)
            for (int y = 0; y < t->height; ++y)
                for (int x = 0; x < t->width; ++x) {
                    // Surface rows may be padded and are addressed by pitch, while the texture's
                    // rows lie directly behind one another.
                    const auto* r = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
                    const unsigned char* m = t->pixels.data() + (static_cast<std::size_t>(y) * t->width + x) * 4;
                    // Alpha may differ by one step of rounding. Colour is checked only where the
                    // texture has some coverage, since it cannot be seen where alpha is 0.
                    // Counting the pixels gives one failure per text instead of thousands.
                    differing += std::abs(r[3] - m[3]) > 1 || (m[3] > 0 && (m[0] != 255 || m[1] != 255 || m[2] != 255));
                }
        EXPECT_EQ(differing, 0) << c.text;
        SDL_FreeSurface(rgba);
    }
    // A line too wide for its box still wraps the way it did.
    Text narrow;
    narrow.SetText("1234567890 1234567890");
    const Texture* t = narrow.Rasterize(1, 200);
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->width, 200);
    // Taller than a single line at size 48 means the text was broken. The fallback to 0 avoids
    // measuring a null font.
    EXPECT_GT(t->height, FontCache::Get(FontFace::Sans, false, 48)
                             ? TTF_FontHeight(FontCache::Get(FontFace::Sans, false, 48))
                             : 0);
}

// One open font per face and style serves every size: asking for a size sets it, whatever was asked before, and a
// request without a size leaves the face usable.
TEST_F(UiDrawListTest, AFaceServesEverySizeInTurn) {
    EXPECT_EQ(FontCache::Get(FontFace::Sans, false, 0), nullptr);
    TTF_Font* big = FontCache::Get(FontFace::Sans, false, 48);
    ASSERT_NE(big, nullptr);
    // Measured at once, because the next request for this face may set the same font object to
    // another size and change what big reports.
    const int bigHeight = TTF_FontHeight(big);
    TTF_Font* small = FontCache::Get(FontFace::Sans, false, 20);
    ASSERT_NE(small, nullptr);
    const int smallHeight = TTF_FontHeight(small);
    EXPECT_LT(smallHeight, bigHeight);
    // The bold face keeps its own size meanwhile.
    TTF_Font* bold = FontCache::Get(FontFace::Sans, true, 48);
    ASSERT_NE(bold, nullptr);
    // Asked for in the opposite order and after the bold request, so a size left over from an
    // earlier call would show as a wrong height.
    EXPECT_EQ(TTF_FontHeight(FontCache::Get(FontFace::Sans, false, 20)), smallHeight);
    EXPECT_EQ(TTF_FontHeight(FontCache::Get(FontFace::Sans, false, 48)), bigHeight);
    // A counter composed from cached glyphs at one size is not drawn with another size's glyphs.
    Text counter;
    counter.wrap = false;
    counter.SetText("8080");
    counter.fontSize = 48;
    const Texture* at48 = counter.Rasterize(1, 1000);
    ASSERT_NE(at48, nullptr);
    // The width is copied because the next Rasterize on the same text may replace the image behind
    // the pointer.
    const int width48 = at48->width;
    counter.fontSize = 20;
    // Shares the characters 8 and 0 with the earlier text, so glyphs cached without regard to size
    // would be picked up here and make the line too wide.
    counter.SetText("8081");
    const Texture* at20 = counter.Rasterize(1, 1000);
    ASSERT_NE(at20, nullptr);
    EXPECT_LT(at20->width, width48);
    int width20 = 0, height20 = 0;
    // SDL_ttf's own measurement serves as the reference; one pixel of difference is allowed for
    // rounding.
    ASSERT_EQ(TTF_SizeUTF8(FontCache::Get(FontFace::Sans, false, 20), "8081", &width20, &height20), 0);
    EXPECT_NEAR(at20->width, width20, 1);
}

TEST_F(UiDrawListTest, AMissingFontDrawsNothingAndTheRestGoesOn) {
    Fonts::SetPath(FontFace::Sans, false, "/nonexistent/font.ttf");
    GameObject& canvas = MakeCanvas("Canvas");
    Box("panel", canvas, {0, 0}, {100, 100});
    GameObject& label = GameObject::Create("label", &canvas.transform());
    label.AddComponent<RectTransform>();
    label.AddComponent<Text>().SetText("Hello");
    EXPECT_FALSE(Fonts::Available(FontFace::Sans));
    // Built repeatedly, so that a font which failed to open once also does no harm when the text
    // is asked for again.
    for (int i = 0; i < 3; ++i) {
        Build();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, nullptr) << "only the panel";
    }
    // The paths are static state and must be put back for the checks below and for whatever test
    // runs next.
    Fonts::ResetPaths();
    EXPECT_TRUE(Fonts::Available(FontFace::Sans));
    // A new string makes the label's content change, so it is prepared again now that the font can
    // be opened.
    label.GetComponent<Text>()->SetText("Hello again");
    EXPECT_EQ(Build().size(), 2u);
}

TEST_F(UiDrawListTest, ScrollStripSettlesOnTheNearestItem) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& view = Box("view", canvas, {0, 0}, {1080, 800});
    GameObject& content = GameObject::Create("content", &view.transform());
    auto& contentRt = content.AddComponent<RectTransform>();
    auto& strip = view.AddComponent<ScrollStrip>();
    strip.content = &contentRt;
    strip.itemCount = 5;
    // Item i is centred when the content stands at -600 * i, so five items give positions from 0
    // to -2400.
    strip.itemSpacing = 600;
    Frame();

    // A slow drag of a bit more than one item to the left, then release.
    glm::vec2 at{540, 960};
    EventSystem::PointerDown(0, at);
    // Twenty steps of 35 move the content by 700, past the first item's distance of 600 but nearer
    // to it than to 1200, so it should settle at -600.
    for (int i = 0; i < 20; ++i) {
        at.x -= 35;
        EventSystem::PointerMove(0, at);
        Frame();
    }
    EXPECT_NEAR(contentRt.anchoredPosition.x, -700, 1e-3);
    // Without this pause the release would count as a fling and could carry the strip past item 1.
    Frame(40);  // the finger rests before letting go
    EventSystem::PointerUp(0, at);
    Frame(200);
    EXPECT_FLOAT_EQ(contentRt.anchoredPosition.x, -600);
    EXPECT_EQ(strip.centeredIndex(), 1);

    // A fling (released while moving) glides on past the next item and still settles on a whole item.
    at = {540, 960};
    EventSystem::PointerDown(0, at);
    // Only 200 units are dragged, from -600 to -800, and the nearest item there would still be 1.
    // Reaching 2 or more therefore shows that the release speed was used.
    for (int i = 0; i < 5; ++i) {
        at.x -= 40;
        EventSystem::PointerMove(0, at);
        Frame();
    }
    EventSystem::PointerUp(0, at);
    EXPECT_GT(std::abs(strip.velocity()), 100.0f);
    Frame(300);
    EXPECT_GE(strip.centeredIndex(), 2);
    EXPECT_FLOAT_EQ(contentRt.anchoredPosition.x, -600.0f * strip.centeredIndex());

    // The ends hold: no dragging past the first item.
    EventSystem::PointerDown(0, {100, 960});
    // A single move of 3000 to the right exceeds the largest possible offset of 2400. No frame
    // runs before the check, so the limit must be applied in the move itself.
    EventSystem::PointerMove(0, {3100, 960});
    EXPECT_FLOAT_EQ(contentRt.anchoredPosition.x, 0);
    EventSystem::PointerUp(0, {3100, 960});

    // Index 9 becomes 4, the last of five items: 4 * -600 = -2400. With true the position is set
    // at once, as the check comes before any frame.
    strip.ScrollTo(9, true);
    EXPECT_FLOAT_EQ(contentRt.anchoredPosition.x, -2400) << "clamped to the last item";
    // Without the flag the strip travels over the following frames, so it is given time to arrive
    // at 2 * -600 = -1200.
    strip.ScrollTo(2);
    Frame(200);
    EXPECT_EQ(strip.centeredIndex(), 2);
    EXPECT_FLOAT_EQ(contentRt.anchoredPosition.x, -1200);
}

}  // namespace
