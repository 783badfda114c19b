/*
 * Translate receives one SDL event at a time, and the helpers above it turn the ones the game uses
 * into InputEvents for InputFeed::Send. Positions leave here in drawable pixels with the origin at
 * the bottom left, and gamepad buttons leave as ordinary keys. The finger slots and the list of
 * open gamepads persist between calls: a finger keeps its slot from touch to lift, and a pad stays
 * open until it is unplugged or ClosePads runs.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "engine/Log.h"
#include "engine/input/InputFeed.h"
#include "engine/input/sdl2/SdlBackend.h"
#include "engine/render/Camera.h"

namespace vx::sdl2 {

namespace {

// Touch fingers by slot; slot i is EventSystem pointer i + 1 (pointer 0 is the mouse).
constexpr int kFingerSlots = 10;
// An id means something only while its fingerUsed flag is set; freeing a slot leaves the old id
// behind.
std::array<SDL_FingerID, kFingerSlots> fingers{};
std::array<bool, kFingerSlots> fingerUsed{};
std::vector<SDL_GameController*> pads;

// Window coordinates (top-left origin, in points) to drawable pixels with the origin at the bottom left.
glm::vec2 ToPixels(SDL_Window* window, int x, int y) {
    // The sizes start at 1 and are clamped again below, so a zero window size cannot cause a
    // division by zero. With a 540 x 960 window on a 1080 x 1920 drawable both scales are 2, and
    // the point (270, 240) becomes (540, 1440).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(Screen::width) / std::max(1, ww);
    const float sy = static_cast<float>(Screen::height) / std::max(1, wh);
    return {x * sx, Screen::height - y * sy};
}

// Looks for the finger's existing slot first, so a repeated touch-down keeps its number. Only with
// `allocate` is the lowest free slot taken. If fingers A and B hold slots 0 and 1 and A lifts, B
// stays pointer 2 and the next new finger becomes pointer 1.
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
    // All ten slots are taken. The extra finger gets no slot, so its later moves and its lift find
    // none either and are dropped by OnFinger.
    return -1;
}

void OnFinger(const SDL_TouchFingerEvent& f) {
    const bool began = f.type == SDL_FINGERDOWN;
    // Only a touch-down may claim a slot. A move or lift of an unknown finger, such as one
    // forgotten on focus loss, yields -1 and sends nothing.
    const int slot = FingerSlot(f.fingerId, began);
    if (slot < 0) return;
    InputEvent e;
    e.kind = began                        ? InputEvent::Kind::FingerDown
             : f.type == SDL_FINGERMOTION ? InputEvent::Kind::FingerMove
                                          : InputEvent::Kind::FingerUp;
    e.pointer = static_cast<int16_t>(slot + 1);
    // SDL gives finger positions as fractions of the window from the top left, so they scale
    // straight to pixels without ToPixels.
    e.x = f.x * Screen::width;
    e.y = (1 - f.y) * Screen::height;
    // Screens without pressure report 0 or 1; a held finger always counts as some pressure.
    e.pressure = f.pressure > 0 ? f.pressure : 1.0f;
    // The pointer number is already in the event, so the slot can be released for the next finger.
    if (e.kind == InputEvent::Kind::FingerUp) fingerUsed[slot] = false;
    InputFeed::Send(e);
}

void SendPadState() {
    InputEvent e;
    e.kind = InputEvent::Kind::PadConnected;
    // Reports whether any pad is left, not what happened to one pad: unplugging one of two still
    // sends `down` as true.
    e.down = !pads.empty();
    InputFeed::Send(e);
}

// Takes a device index, valid only for the added event; OnPadRemoved gets an instance id instead,
// so the two numbers must not be compared.
void OnPadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // SDL reports a pad present at start-up both at the opening and as an added device.
    if (std::find(pads.begin(), pads.end(), pad) != pads.end()) return;
    pads.push_back(pad);
    Log::Info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
    SendPadState();
}

void OnPadRemoved(SDL_JoystickID id) {
    for (auto it = pads.begin(); it != pads.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            // Erasing invalidates the iterator, so the loop has to end here.
            pads.erase(it);
            Log::Info("gamepad lost");
            break;
        }
    SendPadState();
}

void SendKey(KeyCode k, bool down) {
    // Both key tables answer None for what the game ignores, and this one check stops those before
    // they reach the feed.
    if (k == KeyCode::None) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.code = static_cast<uint8_t>(k);
    e.down = down;
    InputFeed::Send(e);
}

void SendFocus(bool lost) {
    // Lifts may not be delivered while the application is away. Freeing the slots keeps lost
    // fingers from using them up; a finger still held must touch down again to be heard.
    if (lost) fingerUsed.fill(false);
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.down = lost;
    InputFeed::Send(e);
}

void SendResize(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // Zero sizes are ignored, and so is a size Screen already has. SetFullscreen updates Screen at
    // once, so a resize event that follows with the same size sends nothing.
    if (w <= 0 || h <= 0 || (w == Screen::width && h == Screen::height)) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Resize;
    e.x = static_cast<float>(w);
    e.y = static_cast<float>(h);
    InputFeed::Send(e);
}

}  // namespace

// SDL keycodes follow the keyboard layout, so A, D, W and S are matched by letter and not by
// position on the board. SDLK_AC_BACK is the Android back button.
KeyCode KeyFromSdl(SDL_Keycode k) {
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
        case SDLK_F11:
            return KeyCode::F11;
        default:
            return KeyCode::None;
    }
}

// Maps onto the same KeyCodes as the keyboard, so Translate can send pad buttons through SendKey
// with no event kind of their own.
KeyCode KeyFromPadButton(Uint8 b) {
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

void Translate(const SDL_Event& e, SDL_Window* window) {
    switch (e.type) {
        case SDL_QUIT: {
            InputEvent q;
            q.kind = InputEvent::Kind::Quit;
            InputFeed::Send(q);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    SendResize(window);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SendFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SendFocus(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SendFocus(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SendFocus(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key gives a single press.
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            // F11 and Alt+Enter switch fullscreen; neither reaches the game as a key.
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            const bool enter = e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER;
            if (e.key.keysym.sym == SDLK_F11 || (alt && enter)) {
                // Only the press toggles. The release also ends at the break below, so it does not
                // arrive as a Return or F11 key.
                if (down) {
                    InputEvent f;
                    f.kind = InputEvent::Kind::Fullscreen;
                    InputFeed::Send(f);
                }
                break;
            }
            SendKey(KeyFromSdl(e.key.keysym.sym), down);
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes up from touches are skipped; the finger events already
            // carry them, and they would otherwise count twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                const glm::vec2 at = ToPixels(window, e.motion.x, e.motion.y);
                InputEvent m;
                m.kind = InputEvent::Kind::MouseMove;
                m.x = at.x;
                m.y = at.y;
                InputFeed::Send(m);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 at = ToPixels(window, e.button.x, e.button.y);
                InputEvent m;
                m.kind = InputEvent::Kind::MouseButton;
                m.x = at.x;
                m.y = at.y;
                m.down = e.type == SDL_MOUSEBUTTONDOWN;
                InputFeed::Send(m);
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
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                InputEvent s;
                s.kind = InputEvent::Kind::StickX;
                // The floating-point divisor keeps the fraction: 16384 gives about 0.5, where
                // integer division would give 0.
                s.value = e.caxis.value / 32767.0;
                InputFeed::Send(s);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            SendKey(KeyFromPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

// Must run before the game controller subsystem is shut down, as Window::Close does. It sends no
// PadConnected event; Window::Close tells Input directly.
void ClosePads() {
    for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
    pads.clear();
}

void ForgetFingers() { fingerUsed.fill(false); }

}  // namespace vx::sdl2
