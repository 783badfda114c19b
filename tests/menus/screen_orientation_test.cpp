// Every menu screen keeps its keys and its texts in sight, on a window held upright or turned on its side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "menu_fixture.h"

namespace vx::test {
namespace {

struct WindowSize {
    int width, height;
    WindowSize(int w, int h) : width(Screen::width), height(Screen::height) {
        Screen::width = w;
        Screen::height = h;
    }
    ~WindowSize() {
        Screen::width = width;
        Screen::height = height;
    }
};

// The shown objects of a canvas, in the order they are drawn (each before its children).
void Drawn(GameObject& go, std::vector<GameObject*>& out) {
    if (!go.activeInHierarchy()) return;
    out.push_back(&go);
    for (std::size_t i = 0; i < go.transform().childCount(); ++i) Drawn(go.transform().GetChild(i).gameObject(), out);
}

// What of the loaded screen a player cannot see or reach: a shown key or text sticking out of the window, or a text
// under a masked window (a carousel, a wheel) that is drawn after it, so that the window's entries cover it. What a
// mask clips is drawn only inside it and is left out of the first check.
std::vector<std::string> Hidden(const std::string& where) {
    std::vector<std::string> out;
    auto describe = [](const GameObject& go, const Rect& r) {
        return go.name + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " size " + std::to_string(r.width) +
               "x" + std::to_string(r.height);
    };
    for (Canvas* canvas : Canvas::All()) {
        if (!canvas->gameObject().activeInHierarchy()) continue;
        std::vector<GameObject*> drawn;
        Drawn(canvas->gameObject(), drawn);
        std::vector<std::pair<std::size_t, Rect>> windows;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i]->GetComponent<RectMask>())
                windows.emplace_back(i, drawn[i]->GetComponent<RectTransform>()->screenRect());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const GameObject& go = *drawn[i];
            auto* text = go.GetComponent<Text>();
            const bool shownText = text && text->enabled && !text->text().empty();
            if (!shownText && !go.GetComponent<Button>()) continue;
            if (UiLayout::ClipOf(go).clipped) continue;
            const Rect r = go.GetComponent<RectTransform>()->screenRect();
            constexpr float kSlack = 0.5f;  // pixels, for rounding
            if (r.x < -kSlack || r.y < -kSlack || r.x + r.width > Screen::width + kSlack ||
                r.y + r.height > Screen::height + kSlack)
                out.push_back(where + " off the window: " + describe(go, r));
            if (!shownText) continue;
            for (const auto& [order, window] : windows)
                if (order > i && window.Contains(r.center()))
                    out.push_back(where + " under " + drawn[order]->name + ": " + describe(go, r));
        }
    }
    return out;
}

TEST(ScreenLayout, EveryMenuScreenStaysOnTheWindowInBothOrientations) {
    // Portrait and landscape phones and desktop windows; the garage shows a car with its key and every count.
    const std::vector<std::pair<int, int>> windows{{720, 1280}, {1280, 720}, {1080, 2400}, {2400, 1080}, {1024, 768}};
    std::vector<std::string> problems;
    for (auto [w, h] : windows) {
        WindowSize size(w, h);
        // The wheel also without the coins for a spin, when it says so under its key.
        for (auto [scene, coins] : std::initializer_list<std::pair<const char*, int>>{{"MainMenu", 9999},
                                                                                      {"Settings", 9999},
                                                                                      {"Credits", 9999},
                                                                                      {"Cars", 9999},
                                                                                      {"Roulette", 9999},
                                                                                      {"Roulette", 0},
                                                                                      {"RouletteNewCar", 9999}}) {
            // A copy to capture: clang 14 cannot capture a structured binding.
            const int startCoins = coins;
            MenuRun run(scene, [startCoins] {
                PlayerPrefs::SetInt("PrivacyPolicy", 1);
                PlayerPrefs::SetInt("Coins", startCoins);
            });
            run.harness.Step();
            for (std::string& p : Hidden(std::string(scene) + " " + std::to_string(w) + "x" + std::to_string(h)))
                problems.push_back(std::move(p));
        }
    }
    std::string report;
    for (const std::string& p : problems) report += p + "\n";
    EXPECT_TRUE(problems.empty()) << report;
}

}  // namespace
}  // namespace vx::test
