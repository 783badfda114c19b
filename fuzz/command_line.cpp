// The command line on arbitrary arguments (NUL-separated in the input): an error message of one line or a parsed
// command line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"vrellix"};
    std::string cur;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(cur);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    vx::CommandLine cl;
    if (auto err = vx::CommandLine::Parse(static_cast<int>(args.size()), argv.data(), cl)) {
        // What is printed is one line without control characters.
        for (char c : *err)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
    } else if (cl.dt && !(*cl.dt > 0 && *cl.dt <= 1)) {
        __builtin_trap();
    }
    return 0;
}
