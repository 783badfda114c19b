// Pointer routing: hit testing, clicks, handler replacement, interactable, scripted taps, drags and pressure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "ui_fixture.h"

using namespace vx;

namespace {

// Feeds presses, moves and releases into the static EventSystem by hand and checks which objects
// hear of them and in what order. Two small handler components write to a log owned by the test,
// so one vector shows the order across several objects. A press is tied to its pointer id and to
// the element found under it, and ends in a release, a click or a drag taken over by a parent.
// Delivery happens inside the calls themselves; Frame() is run only where tints or destroyed
// objects need a frame to take effect.
class UiEventsTest : public test::UiWorld {};

// Records every pointer event it receives, by object name.
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IDragHandler,
              public IPointerPressureHandler {
public:
    // Owned by the test and to be set before the first event, because Note writes through it
    // unchecked. Several probes may share one log to record their common order.
    std::vector<std::string>* log = nullptr;
    std::vector<float> pressures;
    // Prefixes the object's name, so the entries of two probes in one log stay apart, for example
    // "a.down" and "b.down".
    void Note(const char* what) { log->push_back(gameObject().name + "." + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
    // Stores the share of the maximum, so devices with different ranges compare equal: 3 out of 4
    // is kept as 0.75. Pressure goes into its own list and leaves the event log unchanged.
    void OnPointerPressure(PointerEventData& e) override { pressures.push_back(e.pressure / e.maximumPressure); }
};

// Only takes clicks and drags, like a scroll strip's surface with buttons on it.
class DragSurface : public Behaviour, public IDragHandler {
public:
    // May be the same log a Probe writes to, which puts the strip's and the item's events in one
    // sequence. It must be set before a drag arrives.
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(PointerEventData&) override { log->push_back("surface.beginDrag"); }
    void OnDrag(PointerEventData&) override { log->push_back("surface.drag"); }
    void OnEndDrag(PointerEventData&) override { log->push_back("surface.endDrag"); }
};

// Gives the centre in screen coordinates, as the pointer calls expect. It needs a living object,
// so tests that destroy one store the point first.
glm::vec2 Centre(GameObject& go) { return go.GetComponent<RectTransform>()->screenRect().center(); }

TEST_F(UiEventsTest, RaycastFindsTheTopmostActiveTarget) {
    GameObject& back = MakeCanvas("back", 0);
    GameObject& front = MakeCanvas("front", 5);
    GameObject& under = Box("under", back, {0, 0}, {400, 400});
    GameObject& over = Box("over", back, {0, 0}, {200, 200});         // later sibling: drawn on top
    GameObject& inner = Box("inner", under, {0, 0}, {100, 100});      // child of the lower sibling
    GameObject& popup = Box("popup", front, {150, 150}, {100, 100});  // higher canvas, registered later
    const glm::vec2 centre{540, 960};

    EXPECT_EQ(EventSystem::Raycast(centre), &over) << "a later sibling covers an earlier one and its children";
    // The point (690, 1110) lies in both under and popup but outside over, so only the canvas
    // order decides here.
    EXPECT_EQ(EventSystem::Raycast(centre + glm::vec2(150, 150)), &popup) << "higher sorting order first";
    // At x 720 the point is past over, which ends at 640, and below popup, which starts at y 1060.
    // Only under is left.
    EXPECT_EQ(EventSystem::Raycast(centre + glm::vec2(180, 0)), &under);
    // No box covers this corner: the canvases themselves do not count as targets.
    EXPECT_EQ(EventSystem::Raycast({5, 5}), nullptr);

    // From here one candidate after another is taken away at the same point, and each time the
    // next one down must answer: over, then inner, then under, then nothing.
    over.SetActive(false);
    EXPECT_EQ(EventSystem::Raycast(centre), &inner) << "inactive objects take nothing";
    inner.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::Raycast(centre), &under) << "non-target graphics are skipped";
    under.GetComponent<Image>()->enabled = false;
    EXPECT_EQ(EventSystem::Raycast(centre), nullptr) << "disabled graphics take nothing";

    // Sorting order decides, not the order the canvases became active.
    front.GetComponent<Canvas>()->sortingOrder = -1;
    under.GetComponent<Image>()->enabled = true;
    EXPECT_EQ(EventSystem::Raycast(centre + glm::vec2(150, 150)), &under);
    back.SetActive(false);
    EXPECT_EQ(EventSystem::Raycast(centre + glm::vec2(150, 150)), &popup) << "an inactive canvas takes nothing";
}

TEST_F(UiEventsTest, AClickNeedsDownAndUpOnTheSameElement) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& a = Box("a", canvas, {-300, 0}, {200, 200});
    GameObject& b = Box("b", canvas, {300, 0}, {200, 200});
    a.AddComponent<Probe>().log = &log;
    b.AddComponent<Probe>().log = &log;

    EventSystem::PointerDown(0, Centre(a));
    EventSystem::PointerUp(0, Centre(a));
    // The release comes before the click. Handlers that reset their pressed state on up can rely
    // on this order.
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up", "a.click"}));

    log.clear();
    EventSystem::PointerDown(0, Centre(a));
    // The up still goes to a, where the press began, and b hears nothing although the pointer is
    // over it.
    EventSystem::PointerUp(0, Centre(b));
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up"})) << "released over another element: no click";

    log.clear();
    EventSystem::PointerDown(0, {10, 10});
    EventSystem::PointerUp(0, Centre(a));
    EXPECT_TRUE(log.empty()) << "pressed on nothing, released on a: no click";

    // Two fingers at once: each keeps its own press.
    log.clear();
    EventSystem::PointerDown(1, Centre(a));
    EventSystem::PointerDown(2, Centre(b));
    EventSystem::PointerUp(1, Centre(a));
    // Pointer 2 was pressed on b and is lifted over a. It therefore ends with b.up and no click,
    // even though pointer 1 has just clicked a.
    EventSystem::PointerUp(2, Centre(a));
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "b.down", "a.up", "a.click", "b.up"}));
}

TEST_F(UiEventsTest, ButtonHandlersAreReplacedAndInteractableGatesClicks) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& go = Box("startButton", canvas, {0, 0}, {300, 120});
    auto& button = go.AddComponent<Button>();
    int oldRuns = 0, newRuns = 0;
    button.onClick.AddListener([&] { ++oldRuns; });
    // Drops the first listener before any tap, so oldRuns must stay at 0. Without the removal both
    // listeners would run on one click.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&] { ++newRuns; });

    EXPECT_TRUE(EventSystem::Tap("startButton"));
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(newRuns, 1);

    button.interactable = false;
    // The result of the tap is left unchecked here, as only the missing handler call matters.
    EventSystem::Tap("startButton");
    EXPECT_EQ(newRuns, 1) << "not interactable";

    button.interactable = true;
    // A second switch, independent of interactable: the flag is back on, yet the disabled
    // component must still ignore the tap.
    button.SetEnabled(false);  // the button's input switched off
    EventSystem::Tap("startButton");
    EXPECT_EQ(newRuns, 1) << "input off";

    button.SetEnabled(true);
    EventSystem::Tap("startButton");
    EXPECT_EQ(newRuns, 2);

    // A handler that makes the button non-interactable (a start button tapped twice) runs once.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&] {
        ++newRuns;
        button.interactable = false;
    });
    EventSystem::Tap("startButton");
    EventSystem::Tap("startButton");
    EXPECT_EQ(newRuns, 3);
}

TEST_F(UiEventsTest, PressedAndDisabledButtonsTintTheirGraphic) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& go = Box("b", canvas, {0, 0}, {300, 120});
    auto& button = go.AddComponent<Button>();
    auto* image = go.GetComponent<Image>();
    // The tint is brought up to date during a frame, so each change of state below is followed by
    // Frame() before it is checked.
    Frame();
    EXPECT_EQ(image->tint, glm::vec4(1));
    EventSystem::Down(go);
    Frame();
    EXPECT_TRUE(button.pressed());
    // A press darkens the colour channels, while the disabled state lowers alpha. The two checks
    // look at different channels to tell the states apart.
    EXPECT_LT(image->tint.r, 1.0f);
    // Released before the button is disabled, so the last tint comes from the disabled state alone
    // and not from a press still held.
    EventSystem::Up(go);
    button.interactable = false;
    Frame();
    EXPECT_FALSE(button.pressed());
    EXPECT_LT(image->tint.a, 1.0f);
}

TEST_F(UiEventsTest, EventsBubbleToTheNearestParentWithAHandler) {
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& go = Box("button", canvas, {0, 0}, {300, 120});
    auto& button = go.AddComponent<Button>();
    GameObject& label = GameObject::Create("label", &go.transform());
    // The label covers the whole button and is drawn above it, so it takes every hit. Without
    // bubbling, a button with a caption could not be clicked.
    label.AddComponent<RectTransform>().StretchToParent();
    label.AddComponent<Text>().SetText("Play");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    EXPECT_EQ(EventSystem::Raycast(Centre(go)), &label);
    // Counts as a success even though the handler sits on the parent: the named object was the one
    // hit.
    EXPECT_TRUE(EventSystem::Tap("label"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, ScriptedTapsFindObjectsByNameOnScreenOnly) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& target = Box("target", canvas, {0, 0}, {200, 200});
    target.AddComponent<Probe>().log = &log;

    EXPECT_FALSE(EventSystem::Tap("nothing"));
    target.SetActive(false);
    EXPECT_FALSE(EventSystem::Tap("target"));
    target.SetActive(true);
    // Moves the centre to x 2540, far beyond the screen's width. The object is active and has a
    // handler, so its position alone makes the tap fail.
    target.GetComponent<RectTransform>()->anchoredPosition = {2000, 0};
    EXPECT_FALSE(EventSystem::Tap("target")) << "off screen";
    target.GetComponent<RectTransform>()->anchoredPosition = {0, 0};
    // The failed taps above must not have sent even a down event.
    EXPECT_TRUE(log.empty());

    // Covered by a later sibling: the cover takes the tap, as it would a finger's, and the call says so.
    GameObject& cover = Box("cover", canvas, {0, 0}, {400, 400});
    cover.AddComponent<Probe>().log = &log;
    // False means the named object was not the one hit, not that nothing happened: the cover
    // received a complete tap.
    EXPECT_FALSE(EventSystem::Tap("target"));
    EXPECT_EQ(log, (std::vector<std::string>{"cover.down", "cover.up", "cover.click"}));
    cover.SetActive(false);

    // Holds on two objects overlap; each Up releases the press made on that object.
    log.clear();
    GameObject& left = Box("LeftButton", canvas, {-300, 0}, {200, 200});
    GameObject& right = Box("RightButton", canvas, {300, 0}, {200, 200});
    left.AddComponent<Probe>().log = &log;
    right.AddComponent<Probe>().log = &log;
    EXPECT_TRUE(EventSystem::Down("LeftButton"));
    EXPECT_TRUE(EventSystem::Down("RightButton"));
    // Releases the older press first. If Up ended the latest press instead, RightButton.up would
    // come before LeftButton.up in the log.
    EXPECT_TRUE(EventSystem::Up("LeftButton"));
    EXPECT_TRUE(EventSystem::Up("RightButton"));
    EXPECT_EQ(log, (std::vector<std::string>{"LeftButton.down", "RightButton.down", "LeftButton.up", "LeftButton.click",
                                             "RightButton.up", "RightButton.click"}));
    // Both scripted holds have ended, so neither of these pointer ids may still count as pressed.
    EXPECT_FALSE(EventSystem::IsPointerDown(90));
    EXPECT_FALSE(EventSystem::IsPointerDown(91));

    // The input switch: nothing is delivered while the event system is off.
    log.clear();
    // The switch is static and shared by everything that runs later, so it is turned back on
    // before the test ends.
    EventSystem::enabled = false;
    EXPECT_FALSE(EventSystem::Tap("LeftButton"));
    EventSystem::enabled = true;
    EXPECT_TRUE(log.empty());
}

TEST_F(UiEventsTest, APressSurvivesItsObjectBeingHiddenOrDestroyed) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& panel = Box("panel", canvas, {0, 0}, {400, 400});
    GameObject& doomed = Box("doomed", canvas, {0, 500}, {200, 200});
    panel.AddComponent<Probe>().log = &log;
    doomed.AddComponent<Probe>().log = &log;

    EventSystem::PointerDown(3, Centre(panel));
    panel.SetActive(false);
    // Lifted exactly where the panel's centre was, so position is no reason for the missing up and
    // click; only the hidden object is.
    EventSystem::PointerUp(3, {540, 960});
    EXPECT_EQ(log, (std::vector<std::string>{"panel.down"})) << "a hidden object gets no up or click";

    log.clear();
    // Stored now because the object no longer exists when the pointer moves and lifts.
    const glm::vec2 at = Centre(doomed);
    EventSystem::PointerDown(4, at);
    Destroy(doomed);
    Frame();  // the object is freed at the end of the frame
    // Moving and lifting with a dead target must neither reach the freed object nor log anything.
    // The pointer's state is still cleared, as the last check shows.
    EventSystem::PointerMove(4, at + glm::vec2(50, 0));
    EventSystem::PointerUp(4, at);
    EXPECT_EQ(log, (std::vector<std::string>{"doomed.down"}));
    EXPECT_FALSE(EventSystem::IsPointerDown(4));
}

TEST_F(UiEventsTest, DraggingAStripReleasesTheButtonUnderTheFinger) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& strip = Box("strip", canvas, {0, 0}, {1080, 600});
    // The strip is the item's parent, so a drag that starts on the item can bubble up to it if the
    // item does not handle drags.
    strip.AddComponent<DragSurface>().log = &log;
    GameObject& item = Box("item", strip, {0, 0}, {300, 300});
    item.AddComponent<Probe>().log = &log;
    const glm::vec2 at = Centre(item);

    // Small movements below the threshold are still a tap.
    EventSystem::PointerDown(0, at);
    EventSystem::PointerMove(0, at + glm::vec2(4, 0));
    EventSystem::PointerUp(0, at + glm::vec2(4, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"item.down", "item.up", "item.click"}));

    // The Probe handles drags itself, so it keeps the press through its own drag...
    log.clear();
    EventSystem::PointerDown(0, at);
    EventSystem::PointerMove(0, at + glm::vec2(40, 0));
    EventSystem::PointerUp(0, at + glm::vec2(40, 0));
    // The press and the drag belong to the same object, so the drag does not cancel the click. The
    // drag is ended last, after up and click.
    EXPECT_EQ(log, (std::vector<std::string>{"item.down", "item.beginDrag", "item.drag", "item.up", "item.click",
                                             "item.endDrag"}));

    // ...while a plain button on the strip gives way to the strip's drag and is not clicked.
    log.clear();
    Destroy(*item.GetComponent<Probe>());
    // The component is removed at the end of a frame. Without this frame the Probe would still be
    // there to claim the drag.
    Frame();
    auto& button = item.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    EventSystem::PointerDown(0, at);
    EXPECT_TRUE(button.pressed());
    // The first move past the threshold begins the strip's drag and also delivers a drag event,
    // and in the same call the button loses its press.
    EventSystem::PointerMove(0, at + glm::vec2(-60, 0));
    EXPECT_FALSE(button.pressed());
    EventSystem::PointerMove(0, at + glm::vec2(-120, 0));
    // The finger lifts at x 420, still within the item's 390 to 690. The missing click is
    // therefore due to the drag and not to a release elsewhere.
    EventSystem::PointerUp(0, at + glm::vec2(-120, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"surface.beginDrag", "surface.drag", "surface.drag", "surface.endDrag"}));
}

TEST_F(UiEventsTest, PressureReachesTheHandlerOnPressAndWhenItChanges) {
    std::vector<std::string> log;
    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& area = Box("LeftButton", canvas, {0, 0}, {500, 500});
    auto& probe = area.AddComponent<Probe>();
    // Required although the log is never checked here, since the press and release also pass
    // through Note.
    probe.log = &log;
    const glm::vec2 at = Centre(area);
    EventSystem::PointerDown(1, at, 0.25f, 1);
    EventSystem::PointerMove(1, at, 0.25f, 1);  // unchanged: no event
    EventSystem::PointerMove(1, at, 3, 4);
    EventSystem::PointerUp(1, at);
    // One entry comes from the press (0.25 of 1) and one from the change (3 of 4), with none from
    // the repeated value or the release. Both fractions are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(probe.pressures, (std::vector<float>{0.25f, 0.75f}));
}

}  // namespace
