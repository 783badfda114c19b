/*
 * Owns the one SDL window, its GL context and the open gamepads, and turns SDL events into calls
 * on Input, EventSystem, Application and Engine. After a successful Open, PumpEvents drains the
 * queue once a frame through HandleEvent, which converts positions to drawable pixels and maps
 * keys and pad buttons to one set of key codes. Losing focus goes through SetPaused, which
 * releases input before the engine hears of the pause. The state lives at file level, so there is
 * one window at a time, and Close has to run before Open can make another.
 */
#include "engine/input/Window.h"

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace vx {

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool paused = false;
bool haveControllers = false;
// Touch fingers by slot; slot i is EventSystem pointer i + 1 (pointer 0 is the mouse).
constexpr int kFingerSlots = 10;
// An id here means something only while fingerUsed is true for the same slot; freed slots keep
// their old id.
std::array<SDL_FingerID, kFingerSlots> fingers{};
std::array<bool, kFingerSlots> fingerUsed{};
std::vector<SDL_GameController*> pads;
FramePacer pacer;

void UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A size of zero is not taken over, so Screen keeps its last usable size.
    if (w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
}

// Window coordinates (top-left origin, in points) to drawable pixels with the origin at the bottom left.
glm::vec2 ToPixels(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // For a 540 x 960 window with a 1080 x 1920 drawable both factors are 2, so the point (100,
    // 200) becomes (200, 1520).
    const float sx = static_cast<float>(Screen::width) / std::max(1, ww);
    const float sy = static_cast<float>(Screen::height) / std::max(1, wh);
    return {x * sx, Screen::height - y * sy};
}

// SDL gives finger positions as fractions of the window with y running down, so no window size is
// needed: (0.25, 0.25) on 1080 x 1920 becomes (270, 1440).
glm::vec2 FingerToPixels(float nx, float ny) { return {nx * Screen::width, (1 - ny) * Screen::height}; }

// Keys without a mapping become None, which Input::SetKey ignores, so callers need no check of
// their own.
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        default:
            return KeyCode::None;
    }
}

// Pad buttons share the keyboard's codes: the d-pad moves the axes through the arrow keys, and B
// acts as the back key.
KeyCode MapPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::Escape;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::Return;
        default:
            return KeyCode::None;
    }
}

void SetPaused(bool p) {
    // Focus and background events can both arrive for one switch away; only the first has an
    // effect.
    if (p == paused) return;
    paused = p;
    if (p) {
        // Nothing stays held while the player is away.
        Input::ReleaseAll();
        EventSystem::CancelAll();
        fingerUsed.fill(false);
    }
    Engine::SendApplicationPause(p);
}

// Looks for a known finger first, so a finger keeps its slot from down to up, then takes the
// lowest free one if allocate is set. Returns -1 for an unknown finger otherwise, and when all ten
// slots are taken.
int FingerSlot(SDL_FingerID id, bool allocate) {
    for (int i = 0; i < kFingerSlots; ++i)
        if (fingerUsed[i] && fingers[i] == id) return i;
    if (!allocate) return -1;
    for (int i = 0; i < kFingerSlots; ++i)
        if (!fingerUsed[i]) {
            fingerUsed[i] = true;
            fingers[i] = id;
            return i;
        }
    return -1;
}

void OnFinger(const SDL_TouchFingerEvent& f) {
    const bool began = f.type == SDL_FINGERDOWN;
    // Only a finger going down may claim a slot. Moves and lifts of a finger without one are
    // dropped, which covers an eleventh finger and fingers whose slots a pause has freed.
    const int slot = FingerSlot(f.fingerId, began);
    if (slot < 0) return;
    const int pointer = slot + 1;
    const glm::vec2 at = FingerToPixels(f.x, f.y);
    // Screens without pressure report 0 or 1; a held finger always counts as some pressure.
    const float pressure = f.pressure > 0 ? f.pressure : 1.0f;
    Touch t;
    t.fingerId = pointer;
    t.position = at;
    t.pressure = pressure;
    t.maximumPossiblePressure = 1;
    if (began) {
        t.phase = TouchPhase::Began;
        Input::SetTouch(t);
        EventSystem::PointerDown(pointer, at, pressure, 1);
    } else if (f.type == SDL_FINGERMOTION) {
        t.phase = TouchPhase::Moved;
        Input::SetTouch(t);
        EventSystem::PointerMove(pointer, at, pressure, 1);
    } else {
        t.phase = TouchPhase::Ended;
        Input::SetTouch(t);
        EventSystem::PointerUp(pointer, at);
        // Freed last, once both receivers have had the lift under this pointer number; the next
        // finger down may reuse it.
        fingerUsed[slot] = false;
    }
}

// deviceIndex is a position in SDL's device list, good for opening the pad; removal reports the
// instance id instead, which OnPadRemoved compares. Joysticks without a controller mapping are
// passed over.
void OnPadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        pads.push_back(pad);
        Input::SetGamepadConnected(true);
        Log::Info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
    }
}

void OnPadRemoved(SDL_JoystickID id) {
    for (auto it = pads.begin(); it != pads.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            pads.erase(it);
            break;
        }
    // Stays true while another pad is left; Input clears the stick only when the last one goes.
    Input::SetGamepadConnected(!pads.empty());
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit(0);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) Input::SetKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes from touches are skipped, since OnFinger already handles
            // those touches.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                const glm::vec2 at = ToPixels(e.motion.x, e.motion.y);
                // Passes the current button state back in, so that a move raises no edge.
                Input::SetMouse(at, Input::GetMouseButton(0));
                EventSystem::PointerMove(0, at);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 at = ToPixels(e.button.x, e.button.y);
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                Input::SetMouse(at, down);
                if (down)
                    EventSystem::PointerDown(0, at);
                else
                    EventSystem::PointerUp(0, at);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            OnFinger(e.tfinger);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OnPadAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            OnPadRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The raw range is -32768 to 32767, so full left comes out just past -1 and Input
            // clamps it. Every pad writes the same stick value.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Input::SetGamepadAxis(e.caxis.value / 32767.0f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Input::SetKey(MapPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

}  // namespace

bool Window::Open(int width, int height, bool fullscreen, const std::string& title) {
    // A second Open keeps the existing window and ignores the new size and title.
    if (window) return true;
    // Touches stay touches and the mouse stays the mouse: neither is copied into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Each failure below shuts the video subsystem down again and leaves window null, so Open can
    // be tried once more.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("no display could be opened: {}", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drawing off screen; that counts as a display only when asked for by name
    // (SDL_VIDEODRIVER=offscreen, for image tests), never as a silent stand-in for a window nobody can see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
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
    // These outlive a closed window, so a reopened one must not inherit a pause, held slots or old
    // pacing.
    paused = false;
    fingerUsed.fill(false);
    pacer.Reset();
    // Asked through SDL so that this file needs no GL header; 0x1F02 is GL_VERSION.
    using GetString = const unsigned char* (*)(unsigned int);
    // Needs the context made current above. A missing function or a null result only changes the
    // log text.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* version = getString ? getString(0x1F02) : nullptr;
    Log::Info("window {}x{} (drawable {}x{}), {}", width, height, Screen::width, Screen::height,
              version ? reinterpret_cast<const char*>(version) : "unknown GL version");
    return true;
}

void Window::Close() {
    if (!window) return;
    // Pads are closed before their subsystem and the context before its window, since each depends
    // on the one shut down after it.
    for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
    pads.clear();
    // Quit only if its start succeeded, as SDL counts the starts and stops of a subsystem.
    if (haveControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    haveControllers = false;
    Input::SetGamepadConnected(false);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Application::openUrlBackend = nullptr;
}

bool Window::IsOpen() { return window != nullptr; }

void Window::PumpEvents() {
    // Comes before the events so that the edges they raise last through this frame, and before the
    // window check so that runs without a window get their edges cleared too.
    Input::BeginFrame();
    if (!window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

void Window::WaitForNextFrame() {
    const auto wait = pacer.Next(FramePacer::Clock::now(), Application::targetFrameRate);
    // A wait of zero or less, as for a late frame, skips the sleep. No window is needed for the
    // pacing.
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

void Window::SetVSync(bool on) {
    // An interval of 1 makes a swap wait for the screen refresh. A refusal is logged and the run
    // goes on.
    if (window && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) Log::Warn("vertical sync unavailable: {}", SDL_GetError());
}

void Window::SetTitle(const std::string& title) {
    if (window) SDL_SetWindowTitle(window, title.c_str());
}

}  // namespace vx
