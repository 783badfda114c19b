/*
 * Decides which addresses may reach the player's browser and works out the device language.
 * OpenURL passes an address on only after IsWebAddress accepts it, and systemLanguage falls back
 * from the override to the locale found in the environment.
 */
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
    // Recorded before the backend is consulted, so it is set in headless runs and when the backend
    // fails.
    lastOpenedUrl = std::string(url);
    if (!openUrlBackend) {
        Log::Info("open address: {}", url);
        return true;
    }
    return openUrlBackend(lastOpenedUrl);
}

SystemLanguage Application::systemLanguage() {
    if (languageOverride) return *languageOverride;
    const std::string locale = systemLocale();
    return locale.empty() ? SystemLanguage::Unknown : SystemLanguageFromLocale(locale);
}

std::string Application::systemLocale() {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* s = std::getenv(v); s && *s) return s;
    return {};
}

}  // namespace vx
