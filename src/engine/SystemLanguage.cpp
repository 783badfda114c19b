/*
 * Converts between language values, their names, their stored numbers and POSIX locale names.
 * Names and numbers both rest on kNames, where a language's position is its enum value; locales go
 * through the separate table kCodes, except Chinese, which is decided by region. Names and codes
 * are compared without regard to case.
 */
#include "engine/SystemLanguage.h"

#include <array>
#include <cctype>

namespace vx {

namespace {

// The order must match the enum: Korean is 23 and stands at index 23. "Unknown" has to stay last,
// because SystemLanguageName falls back to the last entry. A new language therefore needs its name
// here at the same position as its value, and a larger kSystemLanguageCount.
constexpr std::array<std::string_view, kSystemLanguageCount> kNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

// ISO 639 codes of the languages above. Norwegian has two written forms and Serbo-Croatian three codes.
struct Code {
    std::string_view code;
    SystemLanguage language;
};
// Several codes may lead to one language: Hebrew and Indonesian are listed under their current
// codes and the older "iw" and "in". "zh" is absent because SystemLanguageFromLocale handles it
// before searching here.
constexpr Code kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// The casts to unsigned char are needed because tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    const int i = static_cast<int>(language);
    return i >= 0 && i < kSystemLanguageCount ? kNames[static_cast<std::size_t>(i)] : kNames.back();
}

// The name "Unknown" is found like the others and gives SystemLanguage::Unknown; an empty result
// means that no entry matches.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (int i = 0; i < kSystemLanguageCount; ++i)
        if (SameLetters(kNames[static_cast<std::size_t>(i)], name)) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

std::optional<SystemLanguage> SystemLanguageFromValue(int value) {
    // 42 is still accepted and means Unknown, while -1 and 43 give nothing, so a caller can tell a
    // stored Unknown from a number that is no language.
    if (value < 0 || value >= kSystemLanguageCount) return std::nullopt;
    return static_cast<SystemLanguage>(value);
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::size_t end = locale.find_first_of("_-.@");
    // "ko_KR.UTF-8" splits at index 2 into the code "ko" and the rest "KR.UTF-8". With no
    // separator, end is npos and the whole string is the code.
    const std::string_view code = locale.substr(0, end);
    // The test for npos matters: npos + 1 wraps to 0, and the rest would be the whole locale
    // again.
    std::string_view rest = end == std::string_view::npos ? std::string_view{} : locale.substr(end + 1);
    if (SameLetters(code, "zh")) {
        // Chinese is written two ways: traditional in Taiwan, Hong Kong and Macau, simplified elsewhere.
        const std::string_view region = rest.substr(0, rest.find_first_of(".@"));
        if (SameLetters(region, "TW") || SameLetters(region, "HK") || SameLetters(region, "MO") ||
            SameLetters(region, "Hant"))
            return SystemLanguage::ChineseTraditional;
        // A bare "zh" has an empty region and ends here. The general value Chinese is never
        // returned for a locale.
        return SystemLanguage::ChineseSimplified;
    }
    for (const Code& c : kCodes)
        if (SameLetters(code, c.code)) return c.language;
    // "C", "POSIX" and an empty string match no code and arrive here.
    return SystemLanguage::Unknown;
}

}  // namespace vx
