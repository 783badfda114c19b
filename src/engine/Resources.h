#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Text and binary assets by path relative to assets/ ("localization/English" is assets/localization/English.txt).
// The source tree's assets come first, then the generated ones of the build (sounds, sprites). Paths that leave
// the asset folders (absolute, or with "..") are refused.
class Resources {
public:
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<unsigned char>> LoadBytes(std::string_view path);
    // The file a path names, trying the given extensions when the path has none that exists as given.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::initializer_list<const char*> extensions = {".txt", ".json"});
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();
};

}  // namespace vx
