// The focus navigator on a small screen of buttons: reading order and the arrows' directions, the main button
// first, Enter pressing, a dialog's cover hiding the buttons under it, and the pointer hiding the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "ui_fixture.h"

using namespace vx;

namespace {

class FocusTest : public test::UiWorld {
protected:
    // PLAY wide on top; GARAGE and ROULETTE side by side below it; SETTINGS far down at the left.
    void SetUp() override {
        UiWorld::SetUp();
        screen = &MakeCanvas("Canvas");
        for (auto [name, at, size] :
             std::vector<std::tuple<const char*, glm::vec2, glm::vec2>>{{"play", {0, 300}, {800, 200}},
                                                                        {"garage", {-200, 0}, {380, 160}},
                                                                        {"roulette", {200, 0}, {380, 160}},
                                                                        {"settings", {-400, -700}, {200, 120}}}) {
            auto& b = Box(name, *screen, at, size).AddComponent<Button>();
            b.onClick.AddListener([this, n = std::string(name)] { clicked.push_back(n); });
        }
        nav = &GameObject::Create("nav").AddComponent<FocusNavigator>();
        nav->plan.preferred = {"ok", "roulette"};
        Frame();
    }
    std::string Press(KeyCode k) {
        Input::SetKey(k, true);
        Frame();
        Input::SetKey(k, false);
        Input::BeginFrame();
        return std::string(nav->focusedName());
    }
    GameObject* screen = nullptr;
    FocusNavigator* nav = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(FocusTest, ArrowsFollowTheLayoutFromTheMainButton) {
    EXPECT_EQ(nav->focusedName(), "") << "no focus until a key asks for it";
    EXPECT_EQ(Press(KeyCode::DownArrow), "roulette") << "the first arrow shows the main button";
    struct Move {
        KeyCode key;
        const char* to;
    };
    for (const Move& m : std::vector<Move>{{KeyCode::LeftArrow, "garage"},
                                           {KeyCode::UpArrow, "play"},
                                           {KeyCode::DownArrow, "garage"},  // the next row before a farther one
                                           {KeyCode::DownArrow, "settings"},
                                           {KeyCode::DownArrow, "play"},     // nothing below: round to the first
                                           {KeyCode::UpArrow, "settings"}})  // nothing above: round to the last
        EXPECT_EQ(Press(m.key), m.to);
    Press(KeyCode::Return);
    EXPECT_EQ(clicked, std::vector<std::string>{"settings"});
}

TEST_F(FocusTest, EnterWithoutFocusPressesTheMainButtonAndACoverHidesWhatIsUnder) {
    Press(KeyCode::Return);
    EXPECT_EQ(clicked, std::vector<std::string>{"roulette"});
    // A dialog over the screen: only its own button is reached.
    GameObject& dialog = MakeCanvas("Dialog", 10);
    Box("cover", dialog, {0, 0}, {1080, 1920});
    auto& ok = Box("ok", dialog, {0, -300}, {300, 120}).AddComponent<Button>();
    ok.onClick.AddListener([this] { clicked.push_back("ok"); });
    Frame();
    EXPECT_EQ(Press(KeyCode::DownArrow), "ok");
    EXPECT_EQ(Press(KeyCode::DownArrow), "ok");
    Press(KeyCode::Return);
    EXPECT_EQ(clicked.back(), "ok");
}

TEST_F(FocusTest, ThePointerHidesTheFocusAndAGoneButtonDropsIt) {
    EXPECT_EQ(Press(KeyCode::LeftArrow), "roulette");
    Input::SetMouse({10, 10}, false);
    Frame();
    EXPECT_EQ(nav->focusedName(), "");
    EXPECT_EQ(Press(KeyCode::LeftArrow), "roulette");
    GameObject::Find("roulette")->SetActive(false);
    Frame();
    EXPECT_EQ(nav->focusedName(), "");
    Press(KeyCode::Return);
    EXPECT_EQ(clicked, std::vector<std::string>{"play"}) << "the first in reading order stands in for the main one";
}

}  // namespace
