#pragma once
// Timed behaviours as C++20 coroutines. A routine is a member function returning Routine, started with
// Behaviour::StartCoroutine and owned by that behaviour; it awaits one of:
//     co_await NextFrame{};                 // resume in the next frame's routine phase
//     co_await WaitForSeconds{3};           // game time: frozen while Time::timeScale is 0
//     co_await WaitForRealSeconds{0.5f};    // real time: runs on frozen screens
//     co_await OtherRoutine();              // run another routine to its end
//     co_await WaitUntil{[&] { return done; }};
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vx {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForRealSeconds {
    float seconds;
};
// Resumes in the first routine phase in which the predicate holds. The predicate must not allocate per call.
struct WaitUntil {
    std::function<bool()> predicate;
};

// Coroutine frames come from a free list, so that starting routines during a run does not reach the heap once the
// list has warmed up.
void* RoutineFrameAlloc(std::size_t size);
void RoutineFrameFree(void* p, std::size_t size);

class Routine {
public:
    enum class WaitKind : uint8_t { None, Frame, GameTime, RealTime, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        uint64_t resumeFrame = 0;
        double resumeAt = 0;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> parent;
        std::coroutine_handle<promise_type> child;

        static void* operator new(std::size_t size) { return RoutineFrameAlloc(size); }
        static void operator delete(void* p, std::size_t size) { RoutineFrameFree(p, size); }

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    parent.promise().wait = WaitKind::None;
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForRealSeconds w);
        std::suspend_always await_transform(WaitUntil w);

        struct ChildAwaiter {
            std::coroutine_handle<promise_type> childHandle;
            bool await_ready() noexcept { return !childHandle || childHandle.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                self.promise().child = childHandle;
                self.promise().wait = WaitKind::Child;
                childHandle.promise().parent = self;
                return childHandle;
            }
            void await_resume() noexcept {}
        };
        ChildAwaiter await_transform(Routine&& r) { return ChildAwaiter{r.handle}; }
        ChildAwaiter await_transform(Routine& r) { return ChildAwaiter{r.handle}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

class Behaviour;

// Identifies one started routine so that it can be stopped.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs every live routine once per frame, after Update. Owned by the frame loop.
class RoutineScheduler {
public:
    static Coroutine Start(Behaviour* owner, Routine routine);
    static void Stop(Coroutine c);
    static void StopAll(const Behaviour* owner);
    static void StopEverything();
    // Resumes each routine whose wait is over.
    static void Tick();
    static size_t Count();
    static size_t CountFor(const Behaviour* owner);
};

}  // namespace vx
