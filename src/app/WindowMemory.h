#pragma once
#include <filesystem>
#include <optional>

namespace vx {

// The window's size and fullscreen state between starts, in `window.json` of the data directory. A missing or
// malformed file (or one with a size no window can have) gives nothing and is written whole at the next exit.
struct WindowMemory {
    int width = 540, height = 960;
    bool fullscreen = false;

    static std::filesystem::path File(const std::filesystem::path& dataDir) { return dataDir / "window.json"; }
    static std::optional<WindowMemory> Load(const std::filesystem::path& dataDir);
    bool Save(const std::filesystem::path& dataDir) const;
};

}  // namespace vx
