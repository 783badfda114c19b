#pragma once
// Counts heap allocations of the whole program by replacing the global operator new. Include it in exactly one
// file of a benchmark program, and end the program with VX_BENCHMARK_MAIN() so that a benchmark that reported an
// error (for example an allocation in a steady frame) fails the run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vx::bench {
inline std::atomic<uint64_t> allocations{0};
inline bool failed = false;

inline uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }

// Marks the benchmark failed (and the program's exit code non-zero).
inline void Fail(benchmark::State& state, const char* why) {
    failed = true;
    state.SkipWithError(why);
}
}  // namespace vx::bench

void* operator new(std::size_t n) {
    vx::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    vx::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#define VX_BENCHMARK_MAIN()                                       \
    int main(int argc, char** argv) {                             \
        benchmark::Initialize(&argc, argv);                       \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                      \
        benchmark::Shutdown();                                    \
        return vx::bench::failed ? 1 : 0;                         \
    }
