#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SystemLanguage.h"

namespace vx {

// The running program as components see it: frame rate, quit, headless or windowed, the data folder, the device
// language, and opening web addresses for the player.
class Application {
public:
    static inline int targetFrameRate = 60;
    static inline bool isHeadless = true;
    static inline bool quitRequested = false;
    static inline int quitCode = 0;
    static inline std::filesystem::path persistentDataPath;
    // The device's language: `languageOverride` when set, else the user's locale (the first of LC_ALL,
    // LC_MESSAGES and LANG that is set and not empty; "ko_KR.UTF-8" is Korean). Unknown when none names one.
    static SystemLanguage systemLanguage();
    // The user's locale that systemLanguage() reads ("ko_KR.UTF-8"), empty when none is set.
    static std::string systemLocale();
    // A language the run pretends the device has (the command line's --lang).
    static inline std::optional<SystemLanguage> languageOverride;
    // Desktop or phone-like input; true when the keyboard controller was asked for.
    static inline bool useKeyboard = false;

    static void Quit(int code = 0) {
        quitRequested = true;
        quitCode = code;
    }

    // Opens an http or https address in the player's browser; anything else is refused with a log line.
    // Returns false when refused or when no browser could be asked.
    static bool OpenURL(std::string_view url);
    static bool IsWebAddress(std::string_view url);
    // Set by the window backend; headless runs only log the request.
    static inline std::function<bool(const std::string&)> openUrlBackend;
    static inline std::string lastOpenedUrl;

    // Whether the window covers the screen. ToggleFullscreen asks the window backend (F11, Alt+Enter); without a
    // window it only flips the flag, so a headless run can show what the keys did.
    static inline bool fullscreen = false;
    static inline std::function<bool(bool)> fullscreenBackend;
    // Plays the race just played back (the finish panel's WATCH); set by the program, unset in a playback.
    static inline std::function<void()> watchRace;
    // The best run kept of each map, and playing one back (the main menu's best runs); set by the program.
    struct BestRun {
        std::string map;
        int score = 0;
    };
    static inline std::function<std::vector<BestRun>()> bestRuns;
    static inline std::function<void(const std::string& map)> watchBest;
    static void ToggleFullscreen() {
        if (!fullscreenBackend || fullscreenBackend(!fullscreen)) fullscreen = !fullscreen;
    }
};

}  // namespace vx
