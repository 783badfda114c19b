// A language file on arbitrary bytes: the damage check, the parser, and every value formatted with a number in every
// language's plural rules must answer or refuse, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/Locale.h"
#include "services/Localize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!vx::Locale::Damage(text).empty()) return 0;
    const vx::Locale::Parsed parsed = vx::Locale::Parse(text);
    std::string out;
    int n = 0;
    for (const auto& pair : parsed.pairs) {
        const std::string& value = pair.second;
        const int count = static_cast<int>(value.size()) * 7919 - (n++ % 3) * 1000;
        for (auto language : {vx::SystemLanguage::English, vx::SystemLanguage::French, vx::SystemLanguage::Russian,
                              vx::SystemLanguage::Japanese})
            vx::Localize::Format(value, count, language, out);
    }
    return 0;
}
