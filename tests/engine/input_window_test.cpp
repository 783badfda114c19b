// The SDL window backend: opening with and without a display, and platform events reaching Input, the UI and
// the components. Runs on SDL's offscreen driver, so it needs no X server.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/input/Window.h"
#include "engine/ui/Button.h"
#include "ui_fixture.h"

using namespace vx;

namespace {

// Pushes synthetic events onto SDL's own queue, lets Window::PumpEvents drain them, and reads the
// outcome from Input, a Button and a component that logs its pause calls in order. SDL picks its
// driver from the environment, so each test that opens a window sets the variables before
// Window::Open. The window, the Application flags and the environment outlive a test, which is why
// the fixture resets them around each one. The pacing test opens no window and measures real time
// instead.
class PauseProbe : public Behaviour {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

class WindowTest : public test::UiWorld {
protected:
    void SetUp() override {
        test::UiWorld::SetUp();
        Application::quitRequested = false;
    }
    // The window closes while the UI world still exists. Opening it cleared isHeadless, so the
    // flag is set again by hand for tests that run without a display.
    void TearDown() override {
        Window::Close();
        unsetenv("SDL_VIDEODRIVER");
        Application::quitRequested = false;
        Application::isHeadless = true;
        test::UiWorld::TearDown();
    }
    // SDL copies the event into its queue, so passing a local is fine. A return of 1 means queued,
    // 0 filtered out, negative an error. ASSERT leaves only this helper, so the calling test
    // carries on after a failed push.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    // SDL finger coordinates run from 0 to 1 across the window with y growing downwards. The id is
    // fixed so that a later FINGERUP ends the touch its FINGERDOWN began.
    static SDL_Event Finger(Uint32 type, float x, float y, float pressure) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 77;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = pressure;
        return e;
    }
    static SDL_Event Focus(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(WindowTest, NoDisplayIsReportedAsFalse) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Window::Open(540, 960));
    EXPECT_FALSE(Window::IsOpen());

    // With no display at all SDL would fall back to an invisible off-screen window; that is not a window.
    unsetenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    // Copied because the pointer from getenv may go stale once the environment is changed.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(Window::Open(540, 960));
    EXPECT_FALSE(Window::IsOpen());
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(WindowTest, EventsReachInputTheUiAndComponents) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A machine that cannot make the context skips the test rather than failing it.
    if (!Window::Open(540, 960)) GTEST_SKIP() << "no offscreen GL ES context on this machine";
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);
    EXPECT_FALSE(Application::isHeadless);
    EXPECT_TRUE(static_cast<bool>(Application::openUrlBackend));

    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& go = Box("button", canvas, {0, 0}, {400, 400});
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    auto& probe = GameObject::Create("probe").AddComponent<PauseProbe>();
    Frame();

    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(Key(SDL_KEYDOWN, SDLK_d));
    Window::PumpEvents();
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // No Frame follows this pump: releasing D brings the raw axis back to 0 as soon as the event
    // is handled.
    Push(Key(SDL_KEYUP, SDLK_d));
    Window::PumpEvents();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "edges cleared at the start of the pump";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);

    // A finger at the middle of the window: pixels with the origin at the bottom left.
    Push(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 0.6f));
    Window::PumpEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    // 0.5 * 540 = 270 across; y is flipped, so a quarter down from the top is (1 - 0.25) * 960 =
    // 720.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 270);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 720);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).pressure, 0.6f);
    EXPECT_FALSE(button.pressed()) << "the finger is above the button";
    // One pump takes the lift of the first finger and a whole tap on the button. Exactly one click
    // shows that a press and release within the same pump are not lost, and that a finger that
    // went down outside the button does not click it.
    Push(Finger(SDL_FINGERUP, 0.5f, 0.25f, 0));
    Push(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1));
    Push(Finger(SDL_FINGERUP, 0.5f, 0.5f, 0));
    Window::PumpEvents();
    EXPECT_EQ(clicks, 1);

    // The repeated loss must not pause twice, so three events give two calls: true, then false.
    Push(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Focus(SDL_WINDOWEVENT_FOCUS_GAINED));
    Window::PumpEvents();
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false})) << "one pause per change of focus";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Window::PumpEvents();
    EXPECT_TRUE(Application::quitRequested);
}

TEST_F(WindowTest, FramePacingHonoursTheTargetRate) {
    // 50 frames a second is 20 ms each, so ten waits take about 200 ms. The upper bound is loose
    // to allow for a busy machine.
    Application::targetFrameRate = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) Window::WaitForNextFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Application::targetFrameRate = 60;
    EXPECT_GE(seconds, 0.17);  // ten frames of 20 ms, the first one partly spent
    EXPECT_LT(seconds, 1.5);
}

}  // namespace
