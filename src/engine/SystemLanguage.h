#pragma once
#include <optional>
#include <string_view>

namespace vx {

// The device languages the engine knows. A value's name is the language's name in file paths
// ("localization/Korean") and its number is what saved progress stores, so neither may ever change.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

inline constexpr int kSystemLanguageCount = 43;

// "English", "Korean", ...; an out-of-range value is named "Unknown".
std::string_view SystemLanguageName(SystemLanguage language);
// The language named exactly so (case-insensitive), if any.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
// The language with that stored number, if it is one.
std::optional<SystemLanguage> SystemLanguageFromValue(int value);
// The language of a POSIX locale name such as "ko_KR.UTF-8", "pt_BR", "de" or "zh_TW.UTF-8"; "C", "POSIX", an
// empty name and languages the enumeration lacks give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace vx
