/*
 * Drives the game one frame at a time. Frame turns the difference between two clock readings into
 * real and scaled time, then hands control in a fixed order to the subsystems, the routines and
 * the live behaviours, those of the persistent scene before those of the active one. Init or
 * UseClock sets the starting point, and scaled time that fixed steps have not used up carries over
 * to the next frame.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace vx {

namespace {
std::unique_ptr<Clock> clock;
std::vector<EngineSubsystem*> subsystems;
double lastNow = 0;
double startNow = 0;
double fixedAccumulator = 0;

// Walks by index and reads the size anew each time, because a callback may add behaviours and so
// move the list; emptied slots are skipped.
template <class F>
void ForEachLive(F&& f) {
    for (Scene* s : {&Scene::Persistent(), &Scene::Active()}) {
        auto& list = s->behaviours();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Behaviour* b = list[i];
            if (b && b->hasStarted() && b->isActiveAndEnabled()) f(*b);
        }
    }
}

void RunStarts() {
    Scene::Persistent().RunPendingStarts();
    Scene::Active().RunPendingStarts();
}

double Micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}
}  // namespace

void Engine::Init(std::unique_ptr<Clock> c) {
    clock = std::move(c);
    Time::Reset();
    lastNow = startNow = clock->Now();
    fixedAccumulator = 0;
    fixedStepCount = 0;
}

// The new clock may count from another origin, so both readings are taken from it again; otherwise
// the next frame would last the difference between the two clocks.
void Engine::UseClock(std::unique_ptr<Clock> c) {
    clock = std::move(c);
    lastNow = startNow = clock->Now();
}

Engine::Timing Engine::SaveTiming() { return {lastNow, startNow, fixedAccumulator, fixedStepCount}; }

void Engine::RestoreTiming(const Timing& t) {
    lastNow = t.lastNow;
    startNow = t.startNow;
    fixedAccumulator = t.fixedAccumulator;
    fixedStepCount = t.fixedStepCount;
}

// The scene callbacks are cleared first, so that none of them can run while the scenes are torn
// down.
void Engine::Shutdown() {
    SceneManager::onSceneLoaded.clear();
    SceneManager::onSceneBuilding.clear();
    SceneManager::onSceneUnloading.clear();
    Scene::ResetAll();
    RoutineScheduler::StopEverything();
    subsystems.clear();
    clock.reset();
}

// Registration order is call order within a phase. The pointer is not owned, so a subsystem must
// be removed before it is deleted.
void Engine::AddSubsystem(EngineSubsystem* s) {
    if (std::find(subsystems.begin(), subsystems.end(), s) == subsystems.end()) subsystems.push_back(s);
}
void Engine::RemoveSubsystem(EngineSubsystem* s) { std::erase(subsystems, s); }

void Engine::SendApplicationPause(bool paused) {
    ForEachLive([&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::Frame() {
    using C = std::chrono::steady_clock;
    const auto t0 = C::now();
    const double now = clock ? clock->Now() : lastNow + Time::fixedDeltaTime;
    // A clock that steps back gives a frame of zero length, not a negative one.
    const double real = std::max(0.0, now - lastNow);
    lastNow = now;
    Time::unscaledDeltaTime = static_cast<float>(real);
    Time::unscaledTime += real;
    Time::realtimeSinceStartup = now - startNow;
    const double scaled = std::min(real, static_cast<double>(Time::maximumDeltaTime)) * Time::timeScale;
    Time::deltaTime = static_cast<float>(scaled);
    Time::time += scaled;
    ++Time::frameCount;

    for (auto* s : subsystems) s->BeginFrame();
    const auto t1 = C::now();

    RunStarts();
    // No fixed steps while the game is frozen.
    int steps = 0;
    double physics = 0;
    if (Time::timeScale > 0) {
        fixedAccumulator += scaled;
        const double step = Time::fixedDeltaTime;
        // With a step of 0.02 and 0.05 saved up, two steps run and 0.01 stays for later. The
        // tolerance keeps rounding from putting off a step that is due.
        while (fixedAccumulator >= step - 1e-9 && steps < maxFixedStepsPerFrame) {
            fixedAccumulator -= step;
            ++steps;
            Time::inFixedStep = true;
            Time::deltaTime = Time::fixedDeltaTime;
            ForEachLive([](Behaviour& b) { b.FixedUpdate(); });
            const auto p0 = C::now();
            for (auto* s : subsystems) s->FixedStep();
            physics += Micros(p0, C::now());
            Time::inFixedStep = false;
            ++fixedStepCount;
            if (onFixedStep) onFixedStep();
            RunStarts();
        }
        // With a limit of 8 and a step of 0.02, 0.30 saved up leaves 0.14 after the steps; it is
        // cut to 0.02, so one slow frame does not burden the next ones with its backlog.
        if (steps == maxFixedStepsPerFrame) fixedAccumulator = std::min(fixedAccumulator, step);
        Time::deltaTime = static_cast<float>(scaled);
    }
    const auto t2 = C::now();

    ForEachLive([](Behaviour& b) { b.Update(); });
    const auto t3 = C::now();
    RoutineScheduler::Tick();
    const auto t4 = C::now();
    ForEachLive([](Behaviour& b) { b.LateUpdate(); });
    const auto t5 = C::now();
    for (auto* s : subsystems) s->Render();
    const auto t6 = C::now();

    Scene::Persistent().CollectDestroyed();
    Scene::Active().CollectDestroyed();
    SceneManager::ProcessPendingLoad();
    for (auto* s : subsystems) s->EndFrame();
    const auto t7 = C::now();

    // Replaces the whole struct, so gpuWait, present and sleep read 0 until the program sets them
    // again.
    stats = FrameStats{.input = Micros(t0, t1),
                       .fixed = Micros(t1, t2),
                       .physics = physics,
                       .update = Micros(t2, t3),
                       .routines = Micros(t3, t4),
                       .late = Micros(t4, t5),
                       .render = Micros(t5, t6),
                       .end = Micros(t6, t7),
                       .total = Micros(t0, t7),
                       .fixedSteps = steps};
}

}  // namespace vx
