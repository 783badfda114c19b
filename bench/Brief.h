#pragma once
#include <string_view>

namespace vx::bench {

// Set by --brief (as the tests run the benchmarks): the long parts run short (fewer and shorter races and soaks,
// fewer lead-in frames where nothing is counted); the judgements (allocations, ratios) stay the same.
inline bool brief = false;
template <class T>
T Brief(T full, T shortened) {
    return brief ? shortened : full;
}
// Takes --brief out of the arguments (Google Benchmark refuses arguments it does not know).
inline void TakeBriefFlag(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--brief")
            brief = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

}  // namespace vx::bench
