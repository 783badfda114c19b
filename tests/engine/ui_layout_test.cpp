// Placement of UI elements: anchors, pivot, insets, parent chains, canvas scaling and scale about the pivot.
#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "ui_fixture.h"

using namespace vx;

namespace {

// Checks where UI rects land, with y pointing up and a rect's x and y at its bottom-left corner.
// Each test builds objects under a canvas, sets their fields and reads canvasRect, in canvas units
// and blind to local scale, or screenRect, in pixels with canvas and local scale applied. The
// rects are read straight after a change with no frame run in between, so layout has to be worked
// out on request.
class UiLayoutTest : public test::UiWorld {};

// The expectations do not stop the test, so one wrong rect reports each side that is off, under
// the case's name.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.width, w, 1e-3) << what;
    EXPECT_NEAR(r.height, h, 1e-3) << what;
}

TEST_F(UiLayoutTest, AnchorsPivotAndPositionPlaceTheRect) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    // The canvas is 1080 x 1920.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {540, 860, 200, 100}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}, {20, 1770, 300, 120}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {970, 10, 100, 50}},
        {"stretched across the bottom strip", {0, 0}, {1, 0.25f}, {0.5f, 0.5f}, {0, 0}, {-40, 0}, {20, 0, 1040, 480}},
        {"stretched, off-centre pivot", {0, 0}, {1, 1}, {0.2f, 0.7f}, {10, 20}, {-100, -200}, {30, 160, 980, 1720}},
    };
    GameObject& canvas = MakeCanvas("Canvas");
    // The anchors mark out a box in the parent, and sizeDelta is added to that box's size. The
    // point at the pivot's fraction of the box, moved by the position, is where the rect's own
    // pivot lands. In the last case the width is 1080 - 100 = 980, the pivot lands at 0.2 * 1080 +
    // 10 = 226, and 226 - 0.2 * 980 gives the left edge, 30.
    for (const Case& c : cases) {
        GameObject& go = GameObject::Create(c.what, &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        ExpectRect(rt.canvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
    }
}

TEST_F(UiLayoutTest, InsetsHoldForAnyPivotAndChainThroughParents) {
    GameObject& canvas = MakeCanvas("Canvas");
    for (glm::vec2 pivot : {glm::vec2{0.5f, 0.5f}, glm::vec2{0, 1}, glm::vec2{0.8f, 0.1f}}) {
        GameObject& panel = GameObject::Create("panel", &canvas.transform());
        auto& rt = panel.AddComponent<RectTransform>();
        rt.pivot = pivot;
        rt.SetInsets(10, 20, 30, 40);  // left, right, top, bottom
        // With y up, the rect's y is the bottom inset, not the top one. The size is 1080 - 10 - 20
        // by 1920 - 30 - 40, whatever the pivot.
        ExpectRect(rt.canvasRect(), 10, 40, 1050, 1850, "insets");

        // A child stretched in its parent's right half, then a centred grandchild.
        GameObject& half = GameObject::Create("half", &panel.transform());
        auto& h = half.AddComponent<RectTransform>();
        h.anchorMin = {0.5f, 0};
        h.anchorMax = {1, 1};
        h.sizeDelta = {0, 0};
        // The half starts at 10 + 1050 / 2 = 535, so the anchors are fractions of the panel, not
        // of the canvas.
        ExpectRect(h.canvasRect(), 535, 40, 525, 1850, "right half of the panel");
        GameObject& dot = GameObject::Create("dot", &half.transform());
        auto& d = dot.AddComponent<RectTransform>();
        d.sizeDelta = {50, 50};
        // No anchors are set here, so this leans on the defaults being the parent's centre: 535 +
        // 262.5 - 25 = 772.5 and 40 + 925 - 25 = 940.
        ExpectRect(d.canvasRect(), 772.5f, 940, 50, 50, "centre of the half");
    }
}

TEST_F(UiLayoutTest, CanvasScalesTheReferenceToTheScreen) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& box = Box("box", canvas, {0, 0}, {200, 100});
    auto* cv = canvas.GetComponent<Canvas>();
    auto* rt = box.GetComponent<RectTransform>();

    Screen::width = 540;
    Screen::height = 960;
    EXPECT_FLOAT_EQ(cv->scaleFactor(), 0.5f);
    ExpectRect(rt->canvasRect(), 440, 910, 200, 100, "canvas units do not change");
    ExpectRect(rt->screenRect(), 220, 455, 100, 50, "half-size window");

    // A landscape window keeps the reference scale with a 0.5 match: the canvas becomes wide.
    Screen::width = 1920;
    Screen::height = 1080;
    // The width ratio is 1920 / 1080 and the height ratio 1080 / 1920. Their geometric mean is 1,
    // while a plain average would give about 1.17.
    EXPECT_NEAR(cv->scaleFactor(), 1.0f, 1e-5);
    EXPECT_NEAR(cv->size().x, 1920, 1e-2);
    EXPECT_NEAR(cv->size().y, 1080, 1e-2);
    ExpectRect(rt->screenRect(), 860, 490, 200, 100, "landscape");

    // Matching the width only.
    cv->matchWidthOrHeight = 0;
    Screen::width = 2160;
    Screen::height = 1920;
    // Only 2160 / 1080 counts now, and the canvas height follows as 1920 / 2 = 960.
    EXPECT_FLOAT_EQ(cv->scaleFactor(), 2.0f);
    EXPECT_NEAR(cv->ScreenToCanvas({2160, 1920}).y, 960, 1e-3);
}

TEST_F(UiLayoutTest, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& box = Box("box", canvas, {0, 0}, {200, 100});
    auto* rt = box.GetComponent<RectTransform>();
    rt->pivot = {0, 0};
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {100, 100};
    GameObject& child = Box("child", box, {0, 0}, {20, 20});  // centred in the box

    box.transform().SetLocalScale({2, 0.5f, 1});
    // The pivot (bottom-left corner) stays; the box grows to the right and shrinks downwards.
    ExpectRect(rt->screenRect(), 100, 100, 400, 50, "scaled box");
    ExpectRect(rt->canvasRect(), 100, 100, 200, 100, "layout ignores scale");
    // The child's centre (200, 150) moves with its parent's scale: (100 + 100 * 2, 100 + 50 * 0.5).
    const Rect c = child.GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(c.center().x, 300, 1e-3);
    EXPECT_NEAR(c.center().y, 125, 1e-3);
    // The child's own scale is untouched, so its size shows the parent's scale alone: 20 * 2 by 20
    // * 0.5.
    EXPECT_NEAR(c.width, 40, 1e-3);
    EXPECT_NEAR(c.height, 10, 1e-3);
}

}  // namespace
