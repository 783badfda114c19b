// Language values on arbitrary bytes: the part of a value that fits the value limits must stay within them, end
// between characters, and format (with a number, in every plural rule) into a bounded text, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/Locale.h"
#include "services/Localize.h"

namespace {
std::size_t LineBreaks(std::string_view value) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < value.size(); ++i)
        if (value[i] == '\\' && value[i + 1] == 'n') ++n;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The whole input as one value, then each value of the input read as a language file.
    const bool valid = vx::Locale::Damage(text).empty();
    std::string out;
    const auto check = [&](std::string_view value, bool wellFormed) {
        const std::size_t fits = vx::Locale::FittingLength(value);
        if (fits > value.size() || fits > vx::Locale::kMaxValueBytes) __builtin_trap();
        const std::string_view kept = value.substr(0, fits);
        if (LineBreaks(kept) >= vx::Locale::kMaxValueLines) __builtin_trap();
        if (fits == value.size() && value.size() <= vx::Locale::kMaxValueBytes &&
            LineBreaks(value) < vx::Locale::kMaxValueLines)
            return;
        // A well-formed value stays well-formed when it is cut.
        if (wellFormed && !vx::Locale::Damage(kept).empty()) __builtin_trap();
        for (auto language : {vx::SystemLanguage::English, vx::SystemLanguage::Russian}) {
            vx::Localize::Format(kept, static_cast<int>(size), language, out);
            // Formatting adds at most a number's digits per character written.
            if (out.size() > kept.size() * 12 + 16) __builtin_trap();
        }
    };
    check(text, valid);
    if (valid)
        for (const auto& pair : vx::Locale::Parse(text).pairs) check(pair.second, true);
    return 0;
}
