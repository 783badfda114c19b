#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vx {

// `vrellix prefs list | get KEY | set KEY VALUE | delete KEY`: the saved progress for support and tests.
// A VALUE that is a whole 32-bit number is stored as an integer, anything else as a string.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir);

}  // namespace vx
