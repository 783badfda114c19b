/*
 * Turns each InputEvent into calls on Input, the EventSystem, the screen size or the application.
 * Send is the route with a filter and an observer in front; Apply carries the event out directly.
 * Pointer events update Input first and the EventSystem second, so code run by the latter already
 * reads the new state. The only state kept here is whether the game is paused by lost focus.
 */
#include "engine/input/InputFeed.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace vx {

namespace {

bool paused = false;

// Repeated focus events with the same value do nothing. Input is released before the pause is
// announced, so whoever receives it finds no key or button held.
void SetPaused(bool p) {
    if (p == paused) return;
    paused = p;
    if (p) {
        // Nothing stays held while the player is away.
        Input::ReleaseAll();
        EventSystem::CancelAll();
    }
    Engine::SendApplicationPause(p);
}

void Finger(const InputEvent& e) {
    const glm::vec2 at{e.x, e.y};
    Touch t;
    t.fingerId = e.pointer;
    t.position = at;
    t.pressure = e.pressure;
    t.maximumPossiblePressure = 1;
    using K = InputEvent::Kind;
    // Apply passes in only the three finger kinds, so whatever is neither down nor move is a lift.
    t.phase = e.kind == K::FingerDown   ? TouchPhase::Began
              : e.kind == K::FingerMove ? TouchPhase::Moved
                                        : TouchPhase::Ended;
    Input::SetTouch(t);
    if (e.kind == K::FingerDown)
        EventSystem::PointerDown(e.pointer, at, e.pressure, 1);
    else if (e.kind == K::FingerMove)
        EventSystem::PointerMove(e.pointer, at, e.pressure, 1);
    else
        EventSystem::PointerUp(e.pointer, at);
}

void Warn(const char* what, std::string_view name) { Log::Warn("script: nothing to {} named '{}'", what, name); }

}  // namespace

// The observer sees only events the filter let through, and sees them before they take effect.
void InputFeed::Send(const InputEvent& e) {
    if (filter && !filter(e)) return;
    if (observer) observer(e);
    Apply(e);
}

void InputFeed::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Key:
            // The cast is unchecked; SetKey ignores codes outside the known keys.
            Input::SetKey(static_cast<KeyCode>(e.code), e.down);
            break;
        case K::MouseMove:
            // Passing the current button state back makes this a pure move, with no down or up
            // edge.
            Input::SetMouse({e.x, e.y}, Input::GetMouseButton(0));
            EventSystem::PointerMove(0, {e.x, e.y});
            break;
        case K::MouseButton:
            Input::SetMouse({e.x, e.y}, e.down);
            if (e.down)
                EventSystem::PointerDown(0, {e.x, e.y});
            else
                EventSystem::PointerUp(0, {e.x, e.y});
            break;
        case K::FingerDown:
        case K::FingerMove:
        case K::FingerUp:
            Finger(e);
            break;
        case K::StickX:
            Input::SetGamepadAxis(static_cast<float>(e.value));
            break;
        case K::PadConnected:
            Input::SetGamepadConnected(e.down);
            break;
        case K::Focus:
            // Here `down` means that focus was lost.
            SetPaused(e.down);
            break;
        case K::Resize:
            // A size with a zero or negative side is ignored, so the last usable one stays.
            if (e.x > 0 && e.y > 0) {
                Screen::width = static_cast<int>(e.x);
                Screen::height = static_cast<int>(e.y);
            }
            break;
        case K::Fullscreen:
            Application::ToggleFullscreen();
            break;
        case K::Quit:
            Application::Quit(0);
            break;
        case K::ScriptTap:
            if (!EventSystem::Tap(e.name)) Warn("tap", e.name);
            break;
        case K::ScriptDown:
            if (!EventSystem::Down(e.name)) Warn("press", e.name);
            break;
        case K::ScriptUp:
            if (!EventSystem::Up(e.name)) Warn("release", e.name);
            break;
        case K::ScriptDrag:
            if (!EventSystem::Drag(e.name, static_cast<float>(e.value))) Warn("drag", e.name);
            break;
        case K::AxisOverride:
            // With `down` false the override is cleared, which differs from overriding with 0.
            Input::SetAxisOverride(e.down ? std::optional<float>(static_cast<float>(e.value)) : std::nullopt);
            break;
        case K::AdvanceClock:
            LocalClock::Advance(e.value);
            break;
    }
}

bool InputFeed::focusLost() { return paused; }
// Clears the flag without announcing a resume.
void InputFeed::Reset() { paused = false; }

}  // namespace vx
