#pragma once
// Counts the heap allocations of the game's thread by replacing the global operator new. The game's frames run on
// the main thread; the web request workers and the sound library's mixer allocate on their own threads at their
// own pace (a probe's answer arriving in a measured frame is not that frame's allocation), so only the thread that
// started the program counts. Include it in exactly one
// file of a benchmark program, and end the program with VX_BENCHMARK_MAIN() so that a benchmark that reported an
// error (for example an allocation in a steady frame) fails the run.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "Brief.h"
#include "engine/ui/TextBackend.h"

namespace vx::bench {
// Every operator new, and every malloc made inside the text libraries (SDL_ttf and FreeType are C and allocate with
// malloc; the GL driver's and X11's own allocations are theirs and not counted).
inline std::atomic<uint64_t> allocations{0};
// The part of `allocations` made inside the text libraries.
inline std::atomic<uint64_t> textLibraryAllocations{0};
inline bool failed = false;
// While set on a thread, every malloc of that thread counts in `mallocsHere` (a benchmark that judges all the C
// allocations of one call, the GL driver's own included, on its own thread only).
inline thread_local bool countMallocsHere = false;
inline thread_local uint64_t mallocsHere = 0;

// Initialised before main() runs, on the thread that runs it.
inline const pthread_t gameThread = pthread_self();
inline bool OnGameThread() { return pthread_equal(pthread_self(), gameThread) != 0; }

inline uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }
inline uint64_t TextLibraryAllocations() { return textLibraryAllocations.load(std::memory_order_relaxed); }

// With VX_ALLOC_TRACE=1 in the environment, the call stacks of allocations made while `Watch(true)` is in force are
// kept, and `EndWatch(true)` prints them to standard error (`EndWatch(false)` drops them, for frames that turn out
// not to count): the quickest way to find what a steady frame allocates.
inline bool watching = false;
inline thread_local bool inTrace = false;
constexpr int kMaxStacks = 64, kMaxDepth = 24;
inline void* stacks[kMaxStacks][kMaxDepth];
inline int depths[kMaxStacks];
inline int stackCount = 0;
inline void Watch(bool on) {
    static const bool enabled = std::getenv("VX_ALLOC_TRACE") != nullptr;
    watching = on && enabled;
    if (watching) stackCount = 0;
}
inline void EndWatch(bool print) {
    watching = false;
    if (!print) return;
    inTrace = true;
    for (int i = 0; i < stackCount; ++i) {
        static const char line[] = "--- allocation in a watched frame:\n";
        (void)!write(2, line, sizeof line - 1);
        backtrace_symbols_fd(stacks[i], depths[i], 2);
    }
    inTrace = false;
    stackCount = 0;
}
inline void TraceAllocation() {
    if (!watching || inTrace || stackCount >= kMaxStacks) return;
    inTrace = true;
    depths[stackCount] = backtrace(stacks[stackCount], kMaxDepth);
    ++stackCount;
    inTrace = false;
}
// Marks the benchmark failed (and the program's exit code non-zero).
inline void Fail(benchmark::State& state, const char* why) {
    failed = true;
    state.SkipWithError(why);
}
}  // namespace vx::bench

// Under the sanitizers their allocator must own new and delete (it checks that each pair matches): the counter
// then stays at zero and the allocation checks of the benchmarks pass without meaning anything.
#ifndef VX_SANITIZE
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
namespace vx::bench {
inline void CountMalloc() {
    if (countMallocsHere) ++mallocsHere;
    if (vx::text::InsideLibrary()) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        textLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
        TraceAllocation();
    }
}
}  // namespace vx::bench
extern "C" void* malloc(std::size_t n) noexcept {
    vx::bench::CountMalloc();
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) noexcept {
    vx::bench::CountMalloc();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) noexcept {
    vx::bench::CountMalloc();
    return __libc_realloc(p, n);
}
// operator new takes its memory from the C allocator directly, so that it is counted once.
void* operator new(std::size_t n) {
    if (vx::bench::OnGameThread()) {
        vx::bench::allocations.fetch_add(1, std::memory_order_relaxed);
        vx::bench::TraceAllocation();
    }
    if (vx::bench::countMallocsHere) ++vx::bench::mallocsHere;
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (vx::bench::OnGameThread()) {
        vx::bench::allocations.fetch_add(1, std::memory_order_relaxed);
        vx::bench::TraceAllocation();
    }
    if (vx::bench::countMallocsHere) ++vx::bench::mallocsHere;
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

#define VX_BENCHMARK_MAIN()                                               \
    int main(int argc, char** argv) {                                     \
        vx::bench::TakeBriefFlag(argc, argv);                             \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return vx::bench::failed ? 1 : 0;                                 \
    }
