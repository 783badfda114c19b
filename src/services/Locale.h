#pragma once
// The loaded language: one language file (assets/localization/<Language>.txt) as a key-value table, kept for the
// whole process. A file that is missing, damaged (not UTF-8, a binary file, a line or file far too long for a
// language file) or empty is logged and English is loaded instead; when English cannot be loaded either, the
// table keeps what it had. English stands in for each key another language's file lacks, and for each of its
// values beyond the value limits below.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SystemLanguage.h"

namespace vx {

class Locale {
public:
    using Strings = std::map<std::string, std::string, std::less<>>;

    // Name of the language last requested (a system-language name such as "English").
    static inline std::string currentLanguage;
    static inline bool currentLanguageFileHasBeenFound = false;
    // The language was set once in this process (by the first localized text).
    static inline bool currentLanguageHasBeenSet = false;

    // CurrentLanguage := name: loads that language's file (see the top of this file). A missing or blank name
    // does nothing.
    static void SetCurrentLanguage(std::string_view name);
    static const Strings& CurrentLanguageStrings();
    // The path of the language file last loaded ("localization/German"), empty when none was.
    static const std::string& currentLocalizationText();
    // The language whose file the table holds (Unknown before any load).
    static SystemLanguage loadedLanguage();
    // Counts the loads that replaced the table.
    static uint64_t revision();

    // The stored choice ("locale"), else the device's language; a stored number that names no language is
    // logged and the device's language is used.
    static SystemLanguage PlayerLanguage();
    // Stores the choice under "locale" and writes saved progress to disk at once.
    static void SetPlayerLanguage(SystemLanguage language);

    // The value of a key in the table, else its English value (English stands in, key by key, for what another
    // language's file lacks), if either has one.
    static std::optional<std::string_view> Find(std::string_view key);

    // Which plural form a count takes in a language: the index into "{0:form|form|...}", forms ordered as the
    // language's plural categories are (English, German, Spanish, Turkish: one, other; French, Portuguese: one
    // for 0 and 1, other; Russian and Ukrainian: one, few, many; Indonesian, Japanese, Korean: a single form).
    static int PluralForm(SystemLanguage language, int count);

    // The text of a language file as key-value pairs in file order, with the keys that came again (the first
    // value is kept). Format: lines end at "\r\n", "\n\r" or "\n"; a line splits at its first tab or "=" into a
    // key and a value, both trimmed; lines without either are skipped.
    struct Parsed {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::vector<std::string> repeatedKeys;
    };
    static Parsed Parse(std::string_view text);
    // Every key of the game: the list of LocaleKeys.h, then the title key of each map in the list of maps.
    static std::vector<std::string_view> GameKeys();
    // How a parsed file's keys differ from GameKeys: the keys nothing uses (a game key followed by "." and a
    // number is used) in file order, and the game keys it lacks in GameKeys order.
    struct KeyCheck {
        std::vector<std::string> unknown;
        std::vector<std::string> missing;
    };
    static KeyCheck CheckKeys(const Parsed& parsed);
    // Why a file cannot be a language file (empty when it can): not UTF-8, control bytes of a binary file, a line
    // or the whole file beyond the limits below.
    static std::string Damage(std::string_view text);
    static constexpr std::size_t kMaxFileBytes = 512 * 1024;
    static constexpr std::size_t kMaxLineBytes = 4096;
    // A value longer than this, or with more lines (line breaks written as backslash-n), would spill over its
    // widget: another language's value is dropped for the English one, an English value is cut to fit.
    static constexpr std::size_t kMaxValueBytes = 512;
    static constexpr std::size_t kMaxValueLines = 8;
    // How much of a value fits those limits (bytes from its start, never inside a character).
    static std::size_t FittingLength(std::string_view value);

    // Forgets the table and the flags (a new engine run in the same process, tests).
    static void Reset();
};

}  // namespace vx
