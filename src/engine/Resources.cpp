/*
 * Turns a path relative to the asset folders into a file by probing a list of roots in order, and
 * reads that file whole into memory. Both loaders go through Find, so a refused path, a missing
 * file and one that cannot be opened all end as nullopt. The root list is built on first use and
 * can be replaced as a whole.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace vx {

namespace {
std::vector<std::filesystem::path>& RootList() {
    static std::vector<std::filesystem::path> roots = [] {
        std::vector<std::filesystem::path> r;
        // Goes in first, so a file here hides one of the same name in the two built-in folders.
        if (const char* env = std::getenv("VRELLIX_ASSETS")) r.emplace_back(env);
        r.emplace_back(VX_SOURCE_ASSETS);
        r.emplace_back(VX_GENERATED_ASSETS);
        return r;
    }();
    return roots;
}

bool Safe(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole path parts: "a/../b" is refused, "a..b" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void Resources::SetRoots(std::vector<std::filesystem::path> roots) { RootList() = std::move(roots); }
const std::vector<std::filesystem::path>& Resources::Roots() { return RootList(); }

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<const char*> extensions) {
    if (!Safe(path)) {
        Log::Warn("resources: refused path '{}'", path);
        return std::nullopt;
    }
    std::error_code ec;
    for (auto& root : RootList()) {
        std::filesystem::path p = root / std::string(path);
        if (std::filesystem::is_regular_file(p, ec)) return p;
        // All extensions are tried in one root before the next root, so "x.json" in the first root
        // wins over a plain "x" in the second.
        for (const char* ext : extensions) {
            std::filesystem::path q = p;
            // Appends without replacing: "a.b" becomes "a.b.txt".
            q += ext;
            if (std::filesystem::is_regular_file(q, ec)) return q;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(std::string_view path) {
    auto file = Find(path, {".bin", ".png", ".wav", ".ogg"});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace vx
