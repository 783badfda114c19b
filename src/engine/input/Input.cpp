/*
 * Keeps the whole input state in one file-level State that the feeding calls write and the query
 * calls read. Held flags last until a release arrives, while down and up edges are stamped with
 * the frame count and expire through BeginFrame or, failing that, by age. BeginFrame therefore has
 * to run before the new frame's events are fed, or it would wipe their edges. Axes are computed
 * when read, from the held keys, the stick and an optional override. Because the state is one
 * plain block, it can be saved and restored as bytes.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Time.h"

namespace vx {

namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kMaxTouches = 10;
// A key axis moves towards its keys at `sensitivity` per second and back to rest at `gravity` per second, and
// jumps to 0 first when the direction flips, like a joystick axis bound to keys.
constexpr float kSensitivity = 3;
// At 3 per second a full swing between 0 and 1 takes a third of a second; a 0.02 s frame moves the
// value by 0.06.
constexpr float kGravity = 3;
constexpr float kStickDeadZone = 0.19f;

struct KeyAxis {
    KeyCode negA, negB, posA, posB;
    float value = 0;
    // Unscaled time of the last read; negative until the axis is first read.
    double lastTime = -1;
};

// SaveState copies this byte for byte, so members must stay trivially copyable and must not point
// to anything.
struct State {
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> down{};
    std::array<bool, kKeyCount> up{};
    // Frame count when each edge arrived: an edge lasts for the frame after it even when nothing calls BeginFrame.
    std::array<uint64_t, kKeyCount> downAt{};
    std::array<uint64_t, kKeyCount> upAt{};
    glm::vec2 mouse{0};
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    uint64_t mouseDownAt = 0, mouseUpAt = 0;
    std::array<Touch, kMaxTouches> touches{};
    int touchCount = 0;
    float stickX = 0;
    bool gamepad = false;
    std::optional<float> horizontalOverride;
    KeyAxis horizontal{KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D};
    KeyAxis vertical{KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W};
    bool warnedAxis = false;
};

State s;

int Index(KeyCode k) { return static_cast<int>(k); }
// Rejects None (0), Count and any integer cast to KeyCode from outside the range, so the arrays
// are never indexed out of bounds.
bool Valid(KeyCode k) { return Index(k) > 0 && Index(k) < kKeyCount; }

float Raw(const KeyAxis& a) {
    const bool neg = s.held[Index(a.negA)] || s.held[Index(a.negB)];
    const bool pos = s.held[Index(a.posA)] || s.held[Index(a.posB)];
    // Opposite keys held together cancel to 0.
    return static_cast<float>(pos) - static_cast<float>(neg);
}

// Advances the smoothing by the real time since it was last read.
float Smoothed(KeyAxis& a) {
    const double now = Time::unscaledTime;
    // The first read, or a clock that went backwards, counts as no time passed. A second read
    // within the same frame also gets 0, so reading an axis repeatedly does not speed it up.
    const float dt = a.lastTime < 0 || now < a.lastTime ? 0.0f : static_cast<float>(now - a.lastTime);
    a.lastTime = now;
    const float raw = Raw(a);
    if (raw != 0) {
        // At 0.6 with the left key now held, the value drops to 0 and a 0.02 s step takes it to
        // -0.06, instead of first sliding down from 0.6.
        if (a.value != 0 && (a.value > 0) != (raw > 0)) a.value = 0;
        a.value = Mathf::MoveTowards(a.value, raw, kSensitivity * dt);
    } else {
        a.value = Mathf::MoveTowards(a.value, 0, kGravity * dt);
    }
    return a.value;
}

// An edge stamped in frame 10 is fresh in frames 10 and 11 and stale from 12 on.
bool Fresh(uint64_t stamp) { return Time::frameCount <= stamp + 1; }

float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

KeyAxis* AxisNamed(std::string_view name) {
    if (name == "Horizontal") return &s.horizontal;
    if (name == "Vertical") return &s.vertical;
    // One flag serves all unknown names, so only the first one is logged.
    if (!s.warnedAxis) {
        s.warnedAxis = true;
        Log::Warn("unknown input axis '{}' reads as 0", name);
    }
    return nullptr;
}

}  // namespace

bool Input::GetKey(KeyCode k) { return Valid(k) && s.held[Index(k)]; }
bool Input::GetKeyDown(KeyCode k) { return Valid(k) && s.down[Index(k)] && Fresh(s.downAt[Index(k)]); }
bool Input::GetKeyUp(KeyCode k) { return Valid(k) && s.up[Index(k)] && Fresh(s.upAt[Index(k)]); }

bool Input::anyKey() {
    return s.mouseHeld || std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}

// The override wins, then the keys, then the stick. The keys are smoothed even while overridden,
// so their value stays current, and the stick counts only once that value is back at 0. Past the
// dead zone the stick is not rescaled: 0.19 reads as 0, 0.2 as 0.2.
float Input::GetAxis(std::string_view axis) {
    KeyAxis* a = AxisNamed(axis);
    if (!a) return 0;
    const float keys = Smoothed(*a);
    if (a == &s.horizontal) {
        if (s.horizontalOverride) return std::clamp(*s.horizontalOverride, -1.0f, 1.0f);
        if (keys == 0 && std::abs(s.stickX) > kStickDeadZone) return s.stickX;
    }
    return keys;
}

float Input::GetAxisRaw(std::string_view axis) {
    KeyAxis* a = AxisNamed(axis);
    if (!a) return 0;
    const float keys = Raw(*a);
    if (a == &s.horizontal) {
        if (s.horizontalOverride) return Sign(*s.horizontalOverride);
        if (keys == 0 && std::abs(s.stickX) > kStickDeadZone) return Sign(s.stickX);
    }
    return keys;
}

int Input::touchCount() { return s.touchCount; }

Touch Input::GetTouch(int i) {
    // The default Touch has phase Began and finger 0, so callers should check touchCount rather
    // than the result.
    if (i < 0 || i >= s.touchCount) return Touch{};
    return s.touches[i];
}

glm::vec2 Input::mousePosition() { return s.mouse; }
bool Input::GetMouseButton(int button) { return button == 0 && s.mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && s.mouseDown && Fresh(s.mouseDownAt); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && s.mouseUp && Fresh(s.mouseUpAt); }
bool Input::gamepadConnected() { return s.gamepad; }

void Input::BeginFrame() {
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown = s.mouseUp = false;
    // Touches that ended were seen for one frame; the rest are still until they move.
    int n = 0;
    for (int i = 0; i < s.touchCount; ++i) {
        Touch t = s.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        // Compacts in place; n never passes i, so no unread touch is overwritten.
        s.touches[n++] = t;
    }
    s.touchCount = n;
}

// Only a change makes an edge. A press and release within one frame leave both edges set and the
// key not held, so a quick tap is not lost.
void Input::SetKey(KeyCode k, bool isDown) {
    if (!Valid(k)) return;
    const int i = Index(k);
    if (s.held[i] == isDown) return;  // key repeat
    s.held[i] = isDown;
    (isDown ? s.down : s.up)[i] = true;
    (isDown ? s.downAt : s.upAt)[i] = Time::frameCount;
}

void Input::SetMouse(glm::vec2 position, bool leftDown) {
    s.mouse = position;
    if (leftDown != s.mouseHeld) {
        (leftDown ? s.mouseDown : s.mouseUp) = true;
        (leftDown ? s.mouseDownAt : s.mouseUpAt) = Time::frameCount;
    }
    s.mouseHeld = leftDown;
}

// Replaces the entry of a known finger or appends a new one; beyond kMaxTouches new fingers are
// ignored.
void Input::SetTouch(const Touch& t) {
    for (int i = 0; i < s.touchCount; ++i)
        if (s.touches[i].fingerId == t.fingerId) {
            s.touches[i] = t;
            return;
        }
    if (s.touchCount < kMaxTouches) s.touches[s.touchCount++] = t;
}

// Only marks the touch, so it can still be read as Ended until the next BeginFrame drops it.
void Input::RemoveTouch(int fingerId) {
    for (int i = 0; i < s.touchCount; ++i)
        if (s.touches[i].fingerId == fingerId) s.touches[i].phase = TouchPhase::Ended;
}

void Input::SetGamepadAxis(float x) { s.stickX = std::clamp(x, -1.0f, 1.0f); }
void Input::SetGamepadConnected(bool connected) {
    s.gamepad = connected;
    // Otherwise the last deflection would keep steering after the gamepad is gone.
    if (!connected) s.stickX = 0;
}

void Input::SetAxisOverride(std::optional<float> value) { s.horizontalOverride = value; }

// Goes through SetKey and SetMouse so that the releases show up as normal up edges. The axis
// override and smoothed values stay; the latter run back to 0 as they are read.
void Input::ReleaseAll() {
    for (int i = 1; i < kKeyCount; ++i)
        if (s.held[i]) SetKey(static_cast<KeyCode>(i), false);
    if (s.mouseHeld) SetMouse(s.mouse, false);
    for (int i = 0; i < s.touchCount; ++i) s.touches[i].phase = TouchPhase::Canceled;
    s.stickX = 0;
}

static_assert(std::is_trivially_copyable_v<State>);

// The bytes follow this build's memory layout, so they only suit a State laid out identically.
std::string Input::SaveState() { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

bool Input::LoadState(const std::string& bytes) {
    if (bytes.size() != sizeof s) return false;
    std::memcpy(&s, bytes.data(), sizeof s);
    return true;
}

// The connection flag survives because clearing the input does not unplug the gamepad.
void Input::Reset() {
    const bool gamepad = s.gamepad;
    s = State{};
    s.gamepad = gamepad;
}

}  // namespace vx
