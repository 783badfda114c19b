/*
 * Keeps the game's texts for one language in memory and answers lookups by key. A load resolves
 * the file, rejects bytes that cannot be a language file, splits the rest into pairs, applies the
 * value limits and only then replaces the shared table, so a failed load leaves the old texts in
 * place. English is the second try when another language cannot be used, and after a successful
 * load of another language it is read as well, to fill gaps. Lookups read that same process-wide
 * state, so they find nothing until a load has succeeded.
 */
#include "services/Locale.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "services/Levels.h"
#include "services/LocaleKeys.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {

// A successful load sets all of these together at its end. Locale::currentLanguage is kept apart
// from them and can differ: it changes before the file is read, and stays changed when the load
// fails.
struct State {
    Locale::Strings strings;
    // English, standing in for the keys the loaded language lacks (empty while English is the loaded language).
    Locale::Strings fallback;
    std::string file;
    SystemLanguage loaded = SystemLanguage::Unknown;
    uint64_t revision = 0;
};

// Created on first use and not deleted, so no destructor runs at exit and references handed out by
// the accessors don't dangle during shutdown.
State& S() {
    static auto* s = new State;
    return *s;
}

// Works on plain ASCII values, whatever the C locale is. Bytes of 0x80 and above are not spaces
// here, so trimming cannot cut into a multi-byte character.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Length of the well-formed UTF-8 sequence at s[i], 0 when it is not one (overlong forms, surrogates and
// values past U+10FFFF included).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    // Reads bytes as unsigned: where char is signed, a lead byte such as 0xC3 would be negative
    // and fail the range tests below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    uint32_t cp;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so leaving them out here means the
    // final check needs no case for n == 2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1]; a sequence cut off by the end of
    // the text is malformed.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For EF BB BF, cp goes from 0xF to 0x3FB to 0xFEFF,
        // so a byte order mark counts as one valid character of three bytes.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Has three outcomes: nullopt when no file is found, a text with `damage` left empty when it is
// usable, and a text with `damage` set when it is not. The caller must pass `damage` in empty, as
// the successful path relies on Damage returning an empty string.
std::optional<std::string> ReadLanguageFile(const std::string& path, std::string& damage) {
    const auto file = Resources::Find(path, {".txt"});
    if (!file) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec) {
        damage = "its size cannot be read: " + ec.message();
        return std::string{};
    }
    // Far more than any language file holds: refused before it is read.
    if (size > Locale::kMaxFileBytes) {
        damage = "it has " + std::to_string(size) + " bytes, more than " + std::to_string(Locale::kMaxFileBytes);
        return std::string{};
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        damage = "it cannot be opened";
        return std::string{};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The file may have become shorter since its size was taken; without this, the unread rest
    // would remain as zero bytes and be reported as control characters.
    text.resize(static_cast<std::size_t>(in.gcount()));
    damage = Locale::Damage(text);
    return text;
}

enum class FileState { Loaded, Missing, Damaged };

// Reads and parses localization/<language>; `damage` says why a file that exists cannot be used.
FileState LoadFile(const std::string& language, Locale::Parsed& parsed, std::string& damage) {
    // SetCurrentLanguage passes the same two objects again for its English try, so what the first
    // try left must go; an old `damage` text would turn a good file into a damaged one.
    damage.clear();
    parsed = {};
    const std::optional<std::string> text = ReadLanguageFile("localization/" + language, damage);
    if (!text) return FileState::Missing;
    if (damage.empty()) {
        parsed = Locale::Parse(*text);
        // An empty file, or one with neither a tab nor "=" in it, passes the byte checks, so it is
        // caught here. Otherwise it would replace the table with nothing.
        if (parsed.pairs.empty()) damage = "it holds no key-value line";
    }
    return damage.empty() ? FileState::Loaded : FileState::Damaged;
}

// Up to five keys and how many more, for one log line.
std::string KeyList(const std::vector<std::string>& keys) {
    std::string out;
    // Seven keys a to g give "'a', 'b', 'c', 'd', 'e' and 2 more".
    for (std::size_t i = 0; i < keys.size() && i < 5; ++i) out += (i ? ", '" : "'") + Printable(keys[i]) + "'";
    if (keys.size() > 5) out += " and " + std::to_string(keys.size() - 5) + " more";
    return out;
}

// Values beyond the limits (text that would spill over its widget or take memory without bound). English, which
// has nothing to stand in for it, keeps the part within the limits; another language drops the value, so that
// English stands in for it.
void LimitValues(const std::string& language, bool trim, Locale::Parsed& parsed) {
    std::vector<std::string> over;
    // The predicate does both jobs: returning true removes the pair, while a trimmed value is
    // shortened in place and its pair kept. The key is copied to `over` first, since the log line
    // needs it after the pair is gone.
    std::erase_if(parsed.pairs, [&](std::pair<std::string, std::string>& pair) {
        std::string& value = pair.second;
        const std::size_t fits = Locale::FittingLength(value);
        if (fits == value.size()) return false;
        over.push_back(pair.first);
        if (!trim) return true;
        value.resize(fits);
        return false;
    });
    if (over.empty()) return;
    Log::Warn("Locale file 'localization/{}' has {} value(s) longer than {} bytes or {} lines ({}); {}", language,
              over.size(), Locale::kMaxValueBytes, Locale::kMaxValueLines, KeyList(over),
              trim ? "they are cut there" : "the English texts stand in");
}

}  // namespace

std::size_t Locale::FittingLength(std::string_view value) {
    // The byte limit is applied first, so the loop below looks for breaks only in the part that
    // could be kept.
    std::size_t end = std::min(value.size(), kMaxValueBytes);
    // The line break kMaxValueLines ends the part that fits.
    std::size_t breaks = 0;
    // With the limit of 8, "1\n2\n3\n4\n5\n6\n7\n8\n9" (each \n being two bytes) has its eighth
    // break at byte 22, so 22 bytes fit and eight lines remain.
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (value[i] == '\\' && value[i + 1] == 'n' && ++breaks == kMaxValueLines) {
            end = i;
            break;
        }
    }
    // Never inside a character.
    while (end < value.size() && end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return end;
}

std::vector<std::string_view> Locale::GameKeys() {
    std::vector<std::string_view> keys;
    for (const LocaleKeyEntry& e : kLocaleKeys) keys.push_back(e.key);
    // The views outlive the temporary `key`: they point at the title key's characters, which stay
    // valid while the map is listed.
    for (Levels level : AllLevels())
        if (auto key = MapTitleKey(LevelName(level))) keys.push_back(key->value());
    return keys;
}

Locale::KeyCheck Locale::CheckKeys(const Parsed& parsed) {
    const std::vector<std::string_view> game = GameKeys();
    const auto isGameKey = [&](std::string_view key) { return std::find(game.begin(), game.end(), key) != game.end(); };
    KeyCheck out;
    // Holds views into parsed.pairs, which outlives it. A key for one number goes in under its
    // full spelling, so "make360.1" alone still leaves "make360" missing.
    std::set<std::string_view> inFile;
    for (const auto& [key, value] : parsed.pairs) {
        inFile.insert(key);
        // The text of a game key for one number: "make360.1".
        const std::size_t dot = key.rfind('.');
        // For "make360.1" the last dot is at 7, the rest is all digits and the part before it is a
        // game key. "make360." fails for want of a digit, and "make360.1.2" because "make360.1" is
        // not a game key.
        const bool forNumber = dot != std::string::npos && dot + 1 < key.size() &&
                               key.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
                               isGameKey(std::string_view(key).substr(0, dot));
        if (!isGameKey(key) && !forNumber) out.unknown.push_back(key);
    }
    for (std::string_view key : game)
        if (!inFile.contains(key)) out.missing.emplace_back(key);
    return out;
}

std::string Locale::Damage(std::string_view text) {
    // ReadLanguageFile has already refused such a file by its size on disk; this covers callers
    // that pass text from elsewhere.
    if (text.size() > kMaxFileBytes) return "more than " + std::to_string(kMaxFileBytes) + " bytes";
    std::size_t lineStart = 0, line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Handled before the control-character test, which would otherwise reject the line feed.
        // Lines are counted from 1 in the messages, bytes from 0.
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
            ++i;
            continue;
        }
        // Text has tabs and line ends; other control bytes mean a binary file.
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
            return "byte " + std::to_string(i) + " (line " + std::to_string(line) + ") is a control character";
        // Moving on by whole characters keeps i on a lead byte, so a stray continuation byte is
        // reported at its own position.
        const std::size_t n = Utf8Length(text, i);
        if (n == 0) return "byte " + std::to_string(i) + " (line " + std::to_string(line) + ") is not UTF-8";
        i += n;
        // Tested after each character, so an overlong line is reported without reading to its end.
        // A line of exactly kMaxLineBytes passes, and a carriage return counts towards the length.
        if (i - lineStart > kMaxLineBytes)
            return "line " + std::to_string(line) + " is longer than " + std::to_string(kMaxLineBytes) + " bytes";
    }
    return {};
}

Locale::Parsed Locale::Parse(std::string_view text) {
    Parsed out;
    // A byte order mark is not part of the first key.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Used as a set; the values stay empty. Its transparent comparison lets a string_view be
    // looked up without building a string.
    Strings seen;
    std::size_t start = 0;
    while (start <= text.size()) {
        // The line ends at the first "\r\n", "\n\r" or "\n"; a lone carriage return stays in the line.
        const std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        // One past the end stops the loop. A text that ends in a line feed gets one more round
        // with an empty line, which is skipped.
        std::size_t next = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (nl != std::string_view::npos) {
            // nl > start matters after "\n\r": in "a\n\r\n" the carriage return belongs to the
            // first line end, and taking it again would put `end` before `start`.
            if (nl > start && text[nl - 1] == '\r')
                end = nl - 1;
            else if (nl + 1 < text.size() && text[nl + 1] == '\r')
                next = nl + 2;
        }
        const std::string_view line = text.substr(start, end - start);
        start = next;
        if (line.empty()) continue;
        // Only the first separator splits, so "a=b=c" gives the key "a" and the value "b=c".
        const std::size_t split = line.find_first_of("\t=");
        if (split == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, split));
        const std::string_view value = Trim(line.substr(split + 1));
        if (seen.contains(key)) {
            out.repeatedKeys.emplace_back(key);
            continue;
        }
        seen.emplace(std::string(key), std::string());
        out.pairs.emplace_back(std::string(key), std::string(value));
    }
    return out;
}

void Locale::SetCurrentLanguage(std::string_view name) {
    name = Trim(name);
    if (name.empty()) return;
    // The copy is made before the assignment, so `name` may even be a view of currentLanguage
    // itself. It must not be read after this line.
    currentLanguage = std::string(name);
    const std::string english(SystemLanguageName(SystemLanguage::English));
    Parsed parsed;
    std::string damage;
    FileState state = LoadFile(currentLanguage, parsed, damage);
    if (state == FileState::Missing) {
        if (currentLanguage == SystemLanguageName(SystemLanguage::Unknown)) {
            // The device's language is unknown: no locale, or one that names no language.
            const std::string locale = Application::systemLocale();
            if (locale.empty())
                Log::Info("No locale is set (LC_ALL, LC_MESSAGES and LANG are empty); the language is English.");
            else
                Log::Info("The locale '{}' names no language the game knows; the language is English.",
                          Printable(locale));
        } else if (currentLanguage != english) {
            Log::Warn("Missing locale '{}', loading English.", Printable(currentLanguage));
        }
    } else if (state == FileState::Damaged) {
        Log::Error("Locale file 'localization/{}' is damaged ({}){}", Printable(currentLanguage), damage,
                   currentLanguage == english ? "." : "; loading English.");
    }
    // Reached with the reason already logged, unless English itself is missing, which is logged
    // below.
    if (state != FileState::Loaded) {
        // English itself was asked for: one try is enough.
        if (currentLanguage != english) {
            currentLanguage = english;
            state = LoadFile(currentLanguage, parsed, damage);
            if (state == FileState::Damaged)
                Log::Error("Locale file 'localization/{}' is damaged ({}).", currentLanguage, damage);
        }
        if (state != FileState::Loaded) {
            if (state == FileState::Missing)
                Log::Error("Locale Language '{}' not found!", currentLanguage);
            else
                Log::Error("No language file could be loaded; the texts stay as they were.");
            // Leaves before anything in State changes: table, file path, loaded language and
            // revision still describe the last good load, though currentLanguage now says English.
            return;
        }
    }
    for (const std::string& key : parsed.repeatedKeys)
        Log::Warn("Locale file 'localization/{}' repeats the key '{}'; its first value is used", currentLanguage,
                  Printable(key));
    const bool isEnglish = currentLanguage == english;
    // Must run before the table is filled and the gaps are counted: a value dropped here then
    // counts as lacking, and Find takes the English one.
    LimitValues(currentLanguage, isEnglish, parsed);

    State& s = S();
    s.fallback.clear();
    if (!isEnglish) {
        Parsed fallback;
        // A failure here is not fatal: the fallback stays empty and lookups have just the loaded
        // language.
        if (LoadFile(english, fallback, damage) == FileState::Loaded) {
            LimitValues(english, true, fallback);
            for (auto& [key, value] : fallback.pairs) s.fallback.emplace(std::move(key), std::move(value));
        }
    }
    currentLanguageFileHasBeenFound = true;
    s.strings.clear();
    for (auto& [key, value] : parsed.pairs) s.strings.emplace(std::move(key), std::move(value));
    // Collected in key order, since the fallback is a sorted map; it includes the keys whose
    // values LimitValues dropped.
    std::vector<std::string> lacking;
    for (const auto& [key, value] : s.fallback)
        if (!s.strings.contains(key)) lacking.push_back(key);
    if (!lacking.empty())
        Log::Warn("Locale file 'localization/{}' lacks {} key(s) that English has ({}); the English texts stand in",
                  currentLanguage, lacking.size(), KeyList(lacking));
    s.file = "localization/" + currentLanguage;
    // A file may load under a name that is no system language; it then counts as Unknown, and
    // PluralForm uses its default rule for it.
    s.loaded = SystemLanguageFromName(currentLanguage).value_or(SystemLanguage::Unknown);
    ++s.revision;
}

const Locale::Strings& Locale::CurrentLanguageStrings() { return S().strings; }
const std::string& Locale::currentLocalizationText() { return S().file; }
SystemLanguage Locale::loadedLanguage() { return S().loaded; }
uint64_t Locale::revision() { return S().revision; }

SystemLanguage Locale::PlayerLanguage() {
    // Asked first, so that a player who has chosen nothing gets the device's language without the
    // warning below.
    if (!PlayerPrefs::HasKey(keys::kLocale)) return Application::systemLanguage();
    const int stored = PlayerPrefs::GetInt(keys::kLocale);
    if (auto language = SystemLanguageFromValue(stored)) return *language;
    Log::Warn("Saved \"locale\" {} names no language; the device's language is used", stored);
    return Application::systemLanguage();
}

void Locale::SetPlayerLanguage(SystemLanguage language) {
    // The enum's number is what gets stored, so renumbering SystemLanguage would change what
    // existing saves mean.
    PlayerPrefs::SetInt(keys::kLocale, static_cast<int>(language));
    PlayerPrefs::Save();
}

// The view points into the table, so it holds only until the next successful load or Reset; copy
// the text to keep it longer.
std::optional<std::string_view> Locale::Find(std::string_view key) {
    const State& s = S();
    for (const Strings* table : {&s.strings, &s.fallback}) {
        auto it = table->find(key);
        if (it != table->end()) return std::string_view(it->second);
    }
    return std::nullopt;
}

int Locale::PluralForm(SystemLanguage language, int count) {
    // The sign plays no part in the choice: -1 takes the same form as 1.
    const int n = count < 0 ? -count : count;
    switch (language) {
        case SystemLanguage::Russian:
        case SystemLanguage::Ukrainian:
        case SystemLanguage::Belarusian:
            // 1, 21 and 101 give form 0, while 11 and 111 fall through to form 2.
            if (n % 10 == 1 && n % 100 != 11) return 0;
            // 3 and 22 give form 1; 12 to 14 and 112 to 114 are excepted and give form 2, as do 0,
            // 5 and 20.
            if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return 1;
            return 2;
        case SystemLanguage::French:
        case SystemLanguage::Portuguese:
            return n <= 1 ? 0 : 1;
        case SystemLanguage::Indonesian:
        case SystemLanguage::Japanese:
        case SystemLanguage::Korean:
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional:
        case SystemLanguage::Thai:
        case SystemLanguage::Vietnamese:
            return 0;
        default:
            // Also the rule for Unknown and for languages not named above: 1 gives form 0, while 0
            // and 2 give form 1.
            return n == 1 ? 0 : 1;
    }
}

// The revision is left alone, so the next load still gets a number that no earlier load had.
void Locale::Reset() {
    State& s = S();
    s.strings.clear();
    s.fallback.clear();
    s.file.clear();
    s.loaded = SystemLanguage::Unknown;
    currentLanguage.clear();
    currentLanguageFileHasBeenFound = false;
    currentLanguageHasBeenSet = false;
}

}  // namespace vx
