// The data files on arbitrary text: the first byte picks the file (cars, quests, maps, build) the input replaces,
// the others stay as shipped. The check must answer with a message or accept the data, never crash or throw.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/Resources.h"
#include "services/GameData.h"

namespace {
const std::array<std::string_view, 4> kFiles = {vx::GameData::kCarsFile, vx::GameData::kQuestsFile,
                                                vx::GameData::kMapsFile, vx::GameData::kBuildFile};
const std::map<std::string_view, std::string>& Shipped() {
    static const std::map<std::string_view, std::string> files = [] {
        std::map<std::string_view, std::string> f;
        for (auto path : kFiles) f[path] = vx::Resources::LoadText(path).value_or("");
        return f;
    }();
    return files;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view replaced = kFiles[data[0] % kFiles.size()];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    vx::GameData out;
    const auto error = vx::GameData::Parse(
        [&](std::string_view path) -> std::optional<std::string> {
            if (path == replaced) return text;
            auto it = Shipped().find(path);
            if (it == Shipped().end()) return std::nullopt;
            return it->second;
        },
        out);
    if (error && error->empty()) __builtin_trap();
    return 0;
}
