#include "engine/Application.h"

#include <cctype>
#include <cstdlib>

#include "engine/Log.h"

namespace vx {

bool Application::IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    // No control characters or spaces: the address goes to the browser as one argument.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warn("refused to open '{}': only http and https addresses are opened", url);
        return false;
    }
    lastOpenedUrl = std::string(url);
    if (!openUrlBackend) {
        Log::Info("open address: {}", url);
        return true;
    }
    return openUrlBackend(lastOpenedUrl);
}

std::string Application::systemLanguage() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string lang;
    for (const char* v : vars) {
        if (const char* s = std::getenv(v); s && *s) {
            lang = s;
            break;
        }
    }
    const std::string code = lang.substr(0, 2);
    struct Pair {
        const char* code;
        const char* name;
    };
    static const Pair table[] = {{"en", "English"},  {"ru", "Russian"},    {"de", "German"},  {"fr", "French"},
                                 {"es", "Spanish"},  {"pt", "Portuguese"}, {"it", "Italian"}, {"ja", "Japanese"},
                                 {"ko", "Korean"},   {"zh", "Chinese"},    {"tr", "Turkish"}, {"pl", "Polish"},
                                 {"uk", "Ukrainian"}};
    for (auto& p : table)
        if (code == p.code) return p.name;
    return "English";
}

}  // namespace vx
