// The window backend's fullscreen keys: F11 and Alt+Enter switch fullscreen and reach the game as no key; a plain
// Enter stays a key. Runs on SDL's offscreen driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Application.h"
#include "engine/input/Window.h"
#include "ui_fixture.h"

using namespace vx;

namespace {

class FullscreenKeys : public test::UiWorld {
protected:
    void SetUp() override {
        test::UiWorld::SetUp();
        // SDL reads this when its video starts, so it must be set before Window::Open.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // Closes the window while the driver setting still stands, then puts back the global flags so
    // that later tests run headless and windowed.
    void TearDown() override {
        Window::Close();
        unsetenv("SDL_VIDEODRIVER");
        Application::isHeadless = true;
        Application::fullscreen = false;
        test::UiWorld::TearDown();
    }
    // Only queues the event; nothing reacts until Window::PumpEvents runs. SDL_PushEvent returns 1
    // when queued and 0 when an event filter drops it.
    static void Key(SDL_Keycode k, Uint16 mod, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(FullscreenKeys, F11AndAltEnterSwitchFullscreenAndAreNoKeys) {
    if (!Window::Open(540, 960)) GTEST_SKIP() << "no offscreen GL ES context on this machine";
    ASSERT_FALSE(Application::fullscreen);
    struct Press {
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreenAfter;
        bool enterHeld;
    };
    // Fullscreen carries over from one press to the next: F11 turns it on, Alt+Enter off, Alt with
    // the keypad Enter on again, and plain Enter leaves it on but counts as Return held.
    for (const Press& p : {Press{SDLK_F11, KMOD_NONE, true, false}, Press{SDLK_RETURN, KMOD_LALT, false, false},
                           Press{SDLK_KP_ENTER, KMOD_RALT, true, false}, Press{SDLK_RETURN, KMOD_NONE, true, true}}) {
        Key(p.key, p.mod, true);
        Window::PumpEvents();
        EXPECT_EQ(Application::fullscreen, p.fullscreenAfter) << SDL_GetKeyName(p.key);
        EXPECT_EQ(Input::GetKey(KeyCode::Return), p.enterHeld) << SDL_GetKeyName(p.key);
        // The release must not toggle back, and it lets go of the key before the next press.
        Key(p.key, p.mod, false);
        Window::PumpEvents();
        EXPECT_EQ(Application::fullscreen, p.fullscreenAfter) << "the release switches nothing";
    }
}

}  // namespace
