/*
 * Owns the one SDL window, its OpenGL ES context and the frame pacer, and links them to Screen,
 * Application and the input feed. A non-null `window` is what counts as open, so a failed Open
 * puts it back to null and Close clears it. Each frame PumpEvents drains SDL's queue through
 * sdl2::Translate, Swap shows the picture and WaitForNextFrame sleeps off the remaining time.
 * Close undoes Open in reverse dependency order.
 */
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/Window.h"
#include "engine/input/sdl2/SdlBackend.h"
#include "engine/render/Camera.h"

namespace vx {

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
// Remembers whether the optional subsystem started, so that Close quits it only then; SDL counts
// starts and quits per subsystem.
bool haveControllers = false;
FramePacer pacer;

// Keeps the previous Screen size when SDL reports zero, so later divisions and viewports never see
// an empty screen from here.
void UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
}

// Installed as Application::fullscreenBackend; the result says whether SDL made the switch. The
// desktop mode covers the screen at its current resolution, so Screen is measured again right
// away.
bool SetFullscreen(bool on) {
    if (!window) return false;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warn("fullscreen could not be {}: {}", on ? "entered" : "left", SDL_GetError());
        return false;
    }
    UpdateScreenSize();
    return true;
}

}  // namespace

bool Window::Open(int width, int height, bool fullscreen, const std::string& title) {
    // A second call leaves the open window as it is and ignores the new size, title and fullscreen
    // wish.
    if (window) return true;
    // Touches stay touches and the mouse stays the mouse: neither is copied into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("no display could be opened: {}", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drawing off screen; that counts as a display only when asked for by name
    // (SDL_VIDEODRIVER=offscreen, for image tests), never as a silent stand-in for a window nobody can see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // The name must match exactly: with the variable unset, a fallback to "offscreen" is refused,
    // while SDL_VIDEODRIVER=offscreen lets the same driver through.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        Log::Error("no display could be opened (no X11 or Wayland display found)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // With high DPI allowed the drawable can have more pixels than the window has points, which is
    // why Screen is taken from the drawable size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
                              std::max(1, height), flags);
    if (!window) {
        Log::Error("no window could be opened: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error("no OpenGL ES 3.0 context could be made: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        // Without this reset the next Open would take the destroyed window for an open one and
        // return true.
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    UpdateScreenSize();

    // Gamepads are optional: a machine without the subsystem still plays with keys and touches.
    haveControllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!haveControllers) Log::Info("gamepads unavailable: {}", SDL_GetError());

    Application::isHeadless = false;
    Application::openUrlBackend = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Warn("could not open '{}': {}", url, SDL_GetError());
        return false;
    };
    Application::fullscreen = fullscreen;
    Application::fullscreenBackend = SetFullscreen;
    // Focus state, held fingers and frame timing from an earlier window must not carry over into
    // this one.
    InputFeed::Reset();
    sdl2::ForgetFingers();
    pacer.Reset();
    // Asked through SDL so that this file needs no GL header; 0x1F02 is GL_VERSION.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* version = getString ? getString(0x1F02) : nullptr;
    Log::Info("window {}x{} (drawable {}x{}), {}", width, height, Screen::width, Screen::height,
              version ? reinterpret_cast<const char*>(version) : "unknown GL version");
    return true;
}

// The pads close before their subsystem, the context goes before its window, and the video
// subsystem quits last. Calling it while closed does nothing.
void Window::Close() {
    if (!window) return;
    sdl2::ClosePads();
    if (haveControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    haveControllers = false;
    Input::SetGamepadConnected(false);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Application::openUrlBackend = nullptr;
    Application::fullscreenBackend = nullptr;
}

bool Window::IsOpen() { return window != nullptr; }

void Window::PumpEvents() {
    // Runs even without a window, so Input still gets its frame start in a run that has none.
    Input::BeginFrame();
    if (!window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl2::Translate(e, window);
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

void Window::WaitForNextFrame() {
    // A zero or negative wait means the frame has used up its time, and the call returns without
    // sleeping.
    const auto wait = pacer.Next(FramePacer::Clock::now(), Application::targetFrameRate);
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

// Has no effect before Open, and Open sets the interval to 0, so the wish must be repeated for
// each new window.
void Window::SetVSync(bool on) {
    if (window && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) Log::Warn("vertical sync unavailable: {}", SDL_GetError());
}

void Window::SetTitle(const std::string& title) {
    if (window) SDL_SetWindowTitle(window, title.c_str());
}

// Leaves both arguments untouched when the window is closed or fullscreen, so a caller's earlier
// values survive.
bool Window::Size(int& width, int& height) {
    if (!window) return false;
    // The size to open at next time: the windowed size, not the screen a fullscreen window covers.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) return false;
    SDL_GetWindowSize(window, &width, &height);
    return width > 0 && height > 0;
}

}  // namespace vx
