/*
 * Reads and writes the window's size and fullscreen flag as a small JSON object. Load hands back a
 * value only when all three fields have the right type and both sides lie within kMinSide and
 * kMaxSide; Save writes a side file and renames it over the real one, so Load meets either the old
 * or the new text.
 */
#include "app/WindowMemory.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/CommandLine.h"
#include "engine/Log.h"

namespace vx {

namespace {
// Beyond any screen: a size past this is a damaged file, not a window.
constexpr int kMaxSide = 16384;
constexpr int kMinSide = 64;
}  // namespace

std::optional<WindowMemory> WindowMemory::Load(const std::filesystem::path& dataDir) {
    std::ifstream in(File(dataDir));
    if (!in) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    WindowMemory m;
    // The parse is told not to throw, so broken text arrives as a discarded value that fails
    // is_object. That test must come first, since value() throws on anything but an object.
    if (!j.is_object() || !j.value("width", nlohmann::json()).is_number_integer() ||
        !j.value("height", nlohmann::json()).is_number_integer() ||
        !j.value("fullscreen", nlohmann::json()).is_boolean()) {
        Log::Warn("{} is not a window size; the window opens at its default", Printable(File(dataDir).string()));
        return std::nullopt;
    }
    m.width = j["width"].get<int>();
    m.height = j["height"].get<int>();
    m.fullscreen = j["fullscreen"].get<bool>();
    if (m.width < kMinSide || m.height < kMinSide || m.width > kMaxSide || m.height > kMaxSide) {
        Log::Warn("{} holds a size no window can have; the window opens at its default",
                  Printable(File(dataDir).string()));
        return std::nullopt;
    }
    return m;
}

bool WindowMemory::Save(const std::filesystem::path& dataDir) const {
    const auto file = File(dataDir);
    auto tmp = file;
    tmp += ".part";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::trunc);
        out << nlohmann::json{{"width", width}, {"height", height}, {"fullscreen", fullscreen}}.dump() << "\n";
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace vx
