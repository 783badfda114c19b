// A map's look on arbitrary JSON: the first byte picks the map whose "look" the rest replaces in the shipped
// maps.json. The check must answer with a message or accept the look, and an accepted look keeps every list of
// kinds within its limit, so that the builders never make more than that along the track.
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Resources.h"
#include "services/GameData.h"

namespace {
const std::map<std::string_view, std::string>& Shipped() {
    static const std::map<std::string_view, std::string> files = [] {
        std::map<std::string_view, std::string> f;
        for (auto path :
             {vx::GameData::kCarsFile, vx::GameData::kQuestsFile, vx::GameData::kMapsFile, vx::GameData::kBuildFile})
            f[path] = vx::Resources::LoadText(path).value_or("");
        return f;
    }();
    return files;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const nlohmann::json look = nlohmann::json::parse(reinterpret_cast<const char*>(data + 1),
                                                      reinterpret_cast<const char*>(data + size), nullptr, false);
    if (look.is_discarded()) return 0;
    static const nlohmann::json maps = nlohmann::json::parse(Shipped().at(vx::GameData::kMapsFile));
    nlohmann::json doc = maps;
    const std::size_t index = data[0] % doc["maps"].size();
    doc["maps"][index]["look"] = look;
    const std::string text = doc.dump();
    vx::GameData out;
    const auto error = vx::GameData::Parse(
        [&](std::string_view path) -> std::optional<std::string> {
            if (path == vx::GameData::kMapsFile) return text;
            return Shipped().at(path);
        },
        out);
    if (error) {
        if (error->empty()) __builtin_trap();
        return 0;
    }
    const vx::MapLook& accepted = out.maps[index].look;
    for (const auto* list : {&accepted.propKinds, &accepted.backdrop, &accepted.obstacleKinds, &accepted.left.props,
                             &accepted.right.props})
        if (list->size() > vx::GameData::kMaxKinds) __builtin_trap();
    return 0;
}
