// The input-script parser on arbitrary text: it must return an error or a command list, never crash or hang, and
// every number it accepts is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    vx::InputScript script;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!vx::InputScript::Parse(text, script)) {
        // A parsed script is in frame order, and every axis value it holds is one the game can take.
        uint64_t last = 0;
        for (const auto& c : script.commands()) {
            if (c.frame < last) __builtin_trap();
            last = c.frame;
            if (c.kind == vx::InputScript::Command::Kind::Axis && c.value && !(*c.value >= -1 && *c.value <= 1))
                __builtin_trap();
            if (c.value && !std::isfinite(*c.value)) __builtin_trap();
        }
    }
    return 0;
}
