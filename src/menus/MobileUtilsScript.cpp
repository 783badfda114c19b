/*
 * Measures the frame rate in an endless coroutine started on enabling, and writes it into a text
 * through one reused string. The static calls reach the single surviving meter through instance
 * and do nothing without one.
 */
#include "menus/MobileUtilsScript.h"

#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

namespace vx {

void MobileUtilsScript::Awake() {
    // A second meter destroys itself; OnDestroy compares instance first, so the survivor stays
    // registered.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    fps.reserve(16);
}

void MobileUtilsScript::OnEnable() { StartCoroutine(FPS()); }

void MobileUtilsScript::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MobileUtilsScript::Format(std::string& out, uint64_t frames, double seconds) {
    // No elapsed time gives 0 instead of a division by zero.
    const double rate = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
    // The default rounding mode rounds halves to the even neighbour.
    const long value = std::lrint(rate);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.assign("FPS: ");
    out.append(buf, r.ptr);
}

Routine MobileUtilsScript::FPS() {
    for (;;) {
        // Both starting values are taken before the wait, so 120 frames over 2 real seconds give
        // 60.
        const uint64_t frames = Time::frameCount;
        const double since = Time::realtimeSinceStartup;
        co_await WaitForSeconds{frequency};
        Format(fps, Time::frameCount - frames, Time::realtimeSinceStartup - since);
        if (fpsText) fpsText->SetText(fps);
    }
}

void MobileUtilsScript::Show(bool shown) {
    if (instance) instance->gameObject().SetActive(shown);
}

bool MobileUtilsScript::Shown() { return instance && instance->gameObject().activeInHierarchy(); }

}  // namespace vx
