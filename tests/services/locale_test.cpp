// The language table: the file format, damaged and missing files, the language a process starts in (stored
// choice, device locale, --lang), plural forms and the localized text component.
#include "services/Locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "services/Localize.h"
#include "services/LocalizeBase.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"

namespace vx::test {
namespace {

// An asset root of the test's own: localization/<name>.txt files it writes, searched before nothing else.
class LanguageFiles {
public:
    // The process id in the directory name keeps test processes that run side by side apart. The
    // old roots are saved before they are replaced, and the reset drops whatever language an
    // earlier test had loaded.
    LanguageFiles() : dir(std::filesystem::temp_directory_path() / ("vx_locale_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir / "localization");
        saved = Resources::Roots();
        Resources::SetRoots({dir});
        Locale::Reset();
    }
    // The roots go back first and the table is reset, so the next test neither searches the
    // deleted directory nor sees texts from it.
    ~LanguageFiles() {
        Resources::SetRoots(saved);
        Locale::Reset();
        std::filesystem::remove_all(dir);
    }
    // Writing again replaces the file, which is how tests change a language midway. The stream is
    // a temporary, so the file is closed before the call returns and can be loaded at once.
    // Contents with a zero byte have to come as a std::string with an explicit length, since a
    // plain literal would end at that byte.
    void Write(const std::string& language, std::string_view bytes) {
        std::ofstream(dir / "localization" / (language + ".txt"), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path dir;
    std::vector<std::filesystem::path> saved;
};

// No language asked for on the command line, before and after.
struct NoCommandLine {
    NoCommandLine() { Application::languageOverride.reset(); }
    ~NoCommandLine() { Application::languageOverride.reset(); }
};

// Whichever separator comes first splits the line, and later ones belong to the value:
// "tab\tvalue=with\tmore" gives the key "tab". A line without a separator yields no pair, while
// "k=" and "=v" do, with an empty value and an empty key. The escaped \n stays two characters
// here; Localize::Format turns it into a line break.
TEST(LocaleFile, LinesSplitAtTheFirstTabOrEqualsAndAreTrimmed) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"a=b", {{"a", "b"}}},
        {"  key  =  value with = inside  ", {{"key", "value with = inside"}}},
        {"tab\tvalue=with\tmore", {{"tab", "value=with\tmore"}}},
        {"one=1\r\ntwo=2\n\rthree=3\nfour=4", {{"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}}},
        // A lone carriage return does not end a line; it is trimmed at the ends.
        {"x=a\rb\r\ny=c", {{"x", "a\rb"}, {"y", "c"}}},
        {"\n\nno separator here\n\nk=\n=v", {{"k", ""}, {"", "v"}}},
        {"\xEF\xBB\xBF"
         "first=after the byte order mark",
         {{"first", "after the byte order mark"}}},
        {"text=two\\nlines", {{"text", "two\\nlines"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Locale::Parse(c.text).pairs, c.pairs) << c.text;
    // For a repeated key the first value wins and the key is reported, while the pairs keep the
    // order of the file.
    const Locale::Parsed twice = Locale::Parse("k=first\nk=second\nj=1");
    EXPECT_EQ(twice.pairs, (std::vector<std::pair<std::string, std::string>>{{"k", "first"}, {"j", "1"}}));
    EXPECT_EQ(twice.repeatedKeys, (std::vector<std::string>{"k"}));
}

// Damage returns a description of the problem, empty for a sound file, and only emptiness is
// compared here. The line limit does not count the line break: exactly kMaxLineBytes characters
// pass and one more fails. The oversized file consists of line breaks alone, so no line limit can
// be what rejects it.
TEST(LocaleFile, DamageIsFoundInBadUtf8BinaryBytesAndOversizedLines) {
    struct Case {
        std::string text;
        bool damaged;
    } cases[] = {
        {"plain=ascii\n", false},
        {"ru=Привет\nja=日本語\nemoji=\xF0\x9F\x8F\x81\n", false},
        {"tab\tand\r\nline ends\n", false},
        {"bad=\xC3(\n", true},                // a lead byte without its continuation
        {"overlong=\xC0\xAF\n", true},        // an overlong form of '/'
        {"surrogate=\xED\xA0\x80\n", true},   // UTF-16 surrogates are not characters
        {"beyond=\xF4\x90\x80\x80\n", true},  // past U+10FFFF
        {"cut=\xE6\x97", true},               // the file ends inside a character
        {std::string("nul=\0x", 6), true},
        {"bell=\x07\n", true},
        {std::string(Locale::kMaxLineBytes, 'x') + "\n", false},
        {std::string(Locale::kMaxLineBytes + 1, 'x') + "\n", true},
        {std::string(Locale::kMaxFileBytes + 1, '\n'), true},
    };
    // Only the first 30 bytes are printed, as some cases are as long as the limits themselves.
    for (const Case& c : cases) EXPECT_EQ(!Locale::Damage(c.text).empty(), c.damaged) << c.text.substr(0, 30);
}

TEST(LocaleLoad, AMissingOrDamagedLanguageLoadsEnglishWithALogLine) {
    LanguageFiles files;
    files.Write("English", "hello=Hello\n");
    files.Write("German", "hello=Hallo\n");
    files.Write("Russian", "hello=\xD0\x9F\xD1\n");  // cut inside a character
    // The start of a PNG image. The length of 16 is given because the bytes contain zeros.
    files.Write("Korean", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // The key and the separator push this line two bytes over the limit.
    files.Write("Japanese", "k=" + std::string(Locale::kMaxLineBytes, 'a') + "\n");
    // Sound text, but without a single pair it counts as unusable and falls back too.
    files.Write("Turkish", "no key-value line at all\n");
    struct Case {
        const char* language;
        const char* hello;
        const char* logged;
    } cases[] = {
        {"German", "Hallo", nullptr},         {"French", "Hello", "Missing locale 'French', loading English."},
        {"Russian", "Hello", "is damaged"},   {"Korean", "Hello", "is damaged"},
        {"Japanese", "Hello", "longer than"}, {"Turkish", "Hello", "no key-value line"},
    };
    // German loads first, so "Hello" in the next case shows that English really replaced it. The
    // log is captured anew for each case, so a line from one cannot satisfy another.
    for (const Case& c : cases) {
        LogCapture log;
        Locale::SetCurrentLanguage(c.language);
        EXPECT_EQ(Locale::Find("hello").value_or("?"), c.hello) << c.language;
        // The flag is also true after a fallback: it tells that some file was loaded, not that the
        // requested one was.
        EXPECT_TRUE(Locale::currentLanguageFileHasBeenFound);
        if (c.logged) {
            EXPECT_TRUE(log.Has(c.logged)) << c.language;
            // After a fallback both the name and the enum report English, the language actually
            // shown, and not the one asked for.
            EXPECT_EQ(Locale::currentLanguage, "English");
            EXPECT_EQ(Locale::loadedLanguage(), SystemLanguage::English);
        }
    }
    // A blank name changes nothing.
    Locale::SetCurrentLanguage("German");
    // German is loaded just before, so a blank name that fell back to English would be noticed.
    Locale::SetCurrentLanguage("  ");
    EXPECT_EQ(Locale::currentLanguage, "German");
}

// Mutations of a real file (bytes flipped, cut, repeated, control bytes put in): each load ends with a table
// that is the file itself or English, never a crash.
TEST(LocaleLoad, MutatedFilesLoadOrFallBackToEnglish) {
    LanguageFiles files;
    const std::string english = "hello=Hello\nbye=Bye\n";
    files.Write("English", english);
    std::ifstream in(std::filesystem::path(VX_SOURCE_ASSETS) / "localization" / "Russian.txt", std::ios::binary);
    const std::string russian((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With an empty original no edit would be made and the rounds would test nothing.
    ASSERT_FALSE(russian.empty());
    // The fixed seed makes all 300 rounds repeatable, so the round number printed on failure is
    // enough to find the bytes again.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = russian;
        const int edits = 1 + static_cast<int>(rng() % 8);
        // A cut at position 0 leaves no bytes, and the remainder by the size would then divide by
        // zero, so the edits stop there.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0:
                    bytes[at] = static_cast<char>(rng());
                    break;
                // The cut may fall inside a character, since the position counts bytes.
                case 1:
                    bytes.resize(at);
                    break;
                // Repeats up to 63 bytes in place. The substring is a copy, so inserting it into
                // the string it came from does no harm.
                case 2:
                    bytes.insert(at, bytes.substr(at, rng() % 64));
                    break;
                // One byte from 0 to 31. Tab and the line end characters are among them, so this
                // edit does not always damage the file.
                default:
                    bytes.insert(at, 1, static_cast<char>(rng() % 32));
                    break;
            }
        }
        files.Write("Russian", bytes);
        Locale::SetCurrentLanguage("Russian");
        // An edited file can still be sound, so the expected language is worked out from the same
        // bytes: usable means no damage and at least one pair.
        const bool usable = Locale::Damage(bytes).empty() && !Locale::Parse(bytes).pairs.empty();
        EXPECT_EQ(Locale::loadedLanguage(), usable ? SystemLanguage::Russian : SystemLanguage::English) << round;
        if (!usable) {
            EXPECT_EQ(Locale::Find("hello").value_or("?"), "Hello");
        }
    }
}

// First a missing language with nothing loaded yet, then the same with German in the table:
// without an English file, the second failure must leave German fully in place.
TEST(LocaleLoad, WithoutEnglishTheTableKeepsWhatItHad) {
    LanguageFiles files;
    files.Write("German", "hello=Hallo\n");
    Locale::SetCurrentLanguage("Korean");
    EXPECT_FALSE(Locale::currentLanguageFileHasBeenFound);
    Locale::SetCurrentLanguage("German");
    // Capturing starts only now, so the message checked below comes from the Spanish attempt and
    // not from the Korean one.
    LogCapture log;
    Locale::SetCurrentLanguage("Spanish");
    EXPECT_TRUE(log.Has("Locale Language 'English' not found!"));
    EXPECT_EQ(Locale::Find("hello").value_or("?"), "Hallo");
    EXPECT_EQ(Locale::loadedLanguage(), SystemLanguage::German);
}

// Nothing here sets a language directly: showing the first localized text does it, from the stored
// choice or else from the device. Each case needs a start without a saved choice or loaded
// language from the one before; otherwise the second case would find Korean's 23 instead of
// storing 15 for German.
TEST(LocaleStart, TheFirstLocalizedTextLoadsTheStoredChoiceElseTheDeviceLanguageAndStoresIt) {
    struct Case {
        const char* env;
        std::optional<int> stored;
        std::optional<SystemLanguage> commandLine;
        const char* shown;
        std::optional<int> storedAfter;
    } cases[] = {
        {"ko_KR.UTF-8", std::nullopt, std::nullopt, "Annyeong", 23},
        {"de_DE@euro", std::nullopt, std::nullopt, "Hallo", 15},
        // A device language without a file: stored as it is, English is shown.
        {"nl_NL.UTF-8", std::nullopt, std::nullopt, "Hello", 9},
        {"C", std::nullopt, std::nullopt, "Hello", 42},
        {"ko_KR.UTF-8", 15, std::nullopt, "Hallo", 15},
        // A damaged stored number: the device language, stored in its place.
        {"ko_KR.UTF-8", 999, std::nullopt, "Annyeong", 23},
        // --lang stands in for the device language for this run only; a stored choice still wins.
        {"ko_KR.UTF-8", std::nullopt, SystemLanguage::German, "Hallo", std::nullopt},
        {"ko_KR.UTF-8", 10, SystemLanguage::German, "Hello", 10},
    };
    LanguageFiles files;
    files.Write("English", "hello=Hello\n");
    files.Write("German", "hello=Hallo\n");
    files.Write("Korean", "hello=Annyeong\n");
    const char* savedLang = std::getenv("LANG");
    // Copied because the pointer from getenv may not survive the setenv calls. The pointer itself
    // is used later only to tell an unset variable from an empty one.
    const std::string restore = savedLang ? savedLang : "";
    NoCommandLine noCommandLine;
    for (const Case& c : cases) {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", c.env, 1);
        // An empty value matters as well: it clears the override of the previous case.
        Application::languageOverride = c.commandLine;
        {
            SceneHarness empty = SceneHarness::Empty();
            // The choice has to be in place before the first Show, which is when the starting
            // language is decided.
            if (c.stored) PlayerPrefs::SetInt("locale", *c.stored);
            auto& go = GameObject::Create("Label");
            auto& text = go.AddComponent<Text>();
            auto& loc = go.AddComponent<Localize>();
            // None of the written files has this key. The call is here only to trigger the load,
            // and the result is read through "hello" below.
            loc.Show("tapToStart");
            EXPECT_TRUE(Locale::currentLanguageHasBeenSet);
            EXPECT_EQ(LocalizeBase::GetLocalizedString("hello"), c.shown) << c.env;
            // Without an expected number there must be no entry at all: a language from the
            // command line is used but not saved.
            if (c.storedAfter)
                EXPECT_EQ(PlayerPrefs::GetInt("locale", -1), *c.storedAfter) << c.env;
            else
                EXPECT_FALSE(PlayerPrefs::HasKey("locale")) << c.env;
            (void)text;
        }
    }
    if (savedLang)
        ::setenv("LANG", restore.c_str(), 1);
    else
        ::unsetenv("LANG");
}

// A bare language code is enough, and the encoding after the dot does not matter. For Chinese the
// region decides between traditional and simplified. "in" is the older code for Indonesian. Names
// without a language, such as C, POSIX or an empty string, give Unknown.
TEST(LocaleStart, DeviceLocalesMapToTheirLanguages) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"ru", SystemLanguage::Russian},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"id_ID", SystemLanguage::Indonesian},
        {"in_ID", SystemLanguage::Indonesian},
        {"tr_TR.UTF-8", SystemLanguage::Turkish},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"nb_NO", SystemLanguage::Norwegian},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
    // Names are matched without regard to case.
    EXPECT_EQ(SystemLanguageFromName("korean"), SystemLanguage::Korean);
    // A number outside the enum still gets a printable name, whereas turning a number into a
    // language reports failure with an empty result.
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(77)), "Unknown");
    EXPECT_FALSE(SystemLanguageFromValue(43));
}

// {0} stands for the number and {0:a|b} for the form that fits it; without a number both stay as
// written. Zero is plural in English but singular in French. Russian goes by the last digits: 21
// takes the first form, 1024 the second, while 11 and 112 take the third. A placeholder that is
// never closed is shown unchanged.
TEST(LocalizedText, ValuesShowLineBreaksNumbersAndPluralForms) {
    struct Case {
        SystemLanguage language;
        const char* value;
        std::optional<int> number;
        const char* shown;
    } cases[] = {
        {SystemLanguage::English, "two\\nlines", std::nullopt, "two\nlines"},
        {SystemLanguage::English, "{0} left", std::nullopt, "{0} left"},
        {SystemLanguage::English, "Hit {0} {0:ball|balls}", 1, "Hit 1 ball"},
        {SystemLanguage::English, "Hit {0} {0:ball|balls}", 0, "Hit 0 balls"},
        {SystemLanguage::English, "Hit {0} {0:ball|balls}", 12, "Hit 12 balls"},
        {SystemLanguage::French, "{0} {0:pièce|pièces}", 0, "0 pièce"},
        {SystemLanguage::French, "{0} {0:pièce|pièces}", 2, "2 pièces"},
        {SystemLanguage::Russian, "{0} {0:очко|очка|очков}", 1, "1 очко"},
        {SystemLanguage::Russian, "{0} {0:очко|очка|очков}", 3, "3 очка"},
        {SystemLanguage::Russian, "{0} {0:очко|очка|очков}", 11, "11 очков"},
        {SystemLanguage::Russian, "{0} {0:очко|очка|очков}", 21, "21 очко"},
        {SystemLanguage::Russian, "{0} {0:очко|очка|очков}", 112, "112 очков"},
        {SystemLanguage::Russian, "{0} {0:очко|очка|очков}", 1024, "1024 очка"},
        {SystemLanguage::Japanese, "{0}{0:台}", 5, "5台"},
        // Fewer forms than the language has: the last one.
        {SystemLanguage::Russian, "{0} {0:x|y}", 7, "7 y"},
        {SystemLanguage::English, "broken {0", 3, "broken {0"},
    };
    std::string out;
    for (const Case& c : cases) {
        // The same string is reused for every case, so Format has to replace its contents and not
        // append to them.
        Localize::Format(c.value, c.number, c.language, out);
        EXPECT_EQ(out, c.shown) << c.value << " " << c.number.value_or(-1);
    }
}

// A language file with half its lines: each key it lacks shows its English text (one warning for the file), not
// a blank button; a key no file has leaves the text as authored.
TEST(LocalizedText, EnglishStandsInForEachKeyTheLanguageLacks) {
    LanguageFiles files;
    files.Write("English", "tapToStart=TAP\nplay=PLAY\nbestScore=BEST {0}\n");
    files.Write("German", "bestScore=REKORD {0}\n");
    NoCommandLine noCommandLine;
    SceneHarness empty = SceneHarness::Empty();
    // Created before the switch because the warning about lacking keys is logged while the
    // language loads.
    LogCapture log;
    LocalizeBase::SetCurrentLanguage(SystemLanguage::German);
    // One line covers the whole file and names the keys in alphabetical order, although the
    // English file lists tapToStart first.
    EXPECT_EQ(log.Count("lacks 2 key(s) that English has ('play', 'tapToStart')"), 1);
    auto& go = GameObject::Create("Label");
    auto& text = go.AddComponent<Text>();
    auto& loc = go.AddComponent<Localize>();
    loc.Show("play");
    EXPECT_EQ(text.text(), "PLAY");
    loc.Show("bestScore", 7);
    EXPECT_EQ(text.text(), "REKORD 7");
    // No file has this key, so the label keeps the text from the previous Show and the log names
    // the key.
    loc.Show("garage");
    EXPECT_EQ(text.text(), "REKORD 7");
    EXPECT_TRUE(log.Has("has no text for the key 'garage'"));

    // Back in English nothing stands in any more: a key English lacks is simply missing.
    files.Write("German", "bestScore=REKORD {0}\nonlyGerman=NUR\n");
    LocalizeBase::SetCurrentLanguage(SystemLanguage::German);
    // Shows that the rewritten German file was read; without this, the key's absence in English
    // below would prove nothing.
    EXPECT_TRUE(Locale::Find("onlyGerman"));
    LocalizeBase::SetCurrentLanguage(SystemLanguage::English);
    EXPECT_FALSE(Locale::Find("onlyGerman"));
    // Find returns the raw value with its placeholder; filling in the number is left to Localize.
    EXPECT_EQ(Locale::Find("bestScore").value_or("?"), "BEST {0}");
}

// A value too long for any widget, or with too many line breaks, cannot take the screen (or gigabytes): another
// language's is dropped so that English stands in, an English one is cut at the limit, never inside a character.
TEST(LocaleLoad, ValuesBeyondTheLimitsAreDroppedOrCut) {
    LanguageFiles files;
    // The breaks are escaped, two characters each, so this is one line of the file but 1601 lines
    // on screen.
    const std::string lines = [] {
        std::string v = "a";
        for (int i = 0; i < 1600; ++i) v += "\\n";
        return v;
    }();
    std::string cyrillic;
    while (cyrillic.size() < Locale::kMaxValueBytes + 10) cyrillic += "\xD0\x96";  // Ж
    // With the one-byte x in front, each Ж starts at an odd offset. The 512th byte is then the
    // first half of a character, so the cut has to step back to 511.
    cyrillic = "x" + cyrillic;  // odd: the byte limit falls inside a character
    files.Write("English", "play=PLAY\nlong=" + cyrillic + "\nmany=" + lines + "\n");
    // The value for play breaks the byte limit and the one for many has nine lines, one over the
    // limit. Neither makes the file damaged, so German itself still loads.
    files.Write("German", "play=" + std::string(3400, 'S') + "\nlong=KURZ\nmany=1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\n");

    LogCapture log;
    Locale::SetCurrentLanguage("German");
    EXPECT_EQ(Locale::loadedLanguage(), SystemLanguage::German);
    EXPECT_EQ(Locale::Find("play").value_or("?"), "PLAY");
    // Only values over a limit are dropped; this one is fine, so the overlong English text does
    // not take its place.
    EXPECT_EQ(Locale::Find("long").value_or("?"), "KURZ");
    // The letter and seven breaks make eight lines, counting the empty ones.
    EXPECT_EQ(Locale::Find("many").value_or("?"), "a\\n\\n\\n\\n\\n\\n\\n") << "English, cut to eight lines";
    EXPECT_TRUE(log.Has("'localization/German' has 2 value(s) longer than 512 bytes or 8 lines ('play', 'many')"));

    Locale::SetCurrentLanguage("English");
    const std::string_view cut = Locale::Find("long").value_or("");
    // 512 would split a character: one x and 255 two-byte letters make 511 bytes.
    EXPECT_EQ(cut.size(), Locale::kMaxValueBytes - 1);
    EXPECT_TRUE(Locale::Damage(cut).empty()) << "cut between characters";
    EXPECT_TRUE(log.Has("they are cut there"));
}

// What the log says when the device names no language, and when English is there but damaged.
TEST(LocaleLoad, LogLinesSayWhatHappened) {
    LanguageFiles files;
    files.Write("English", "hello=Hello\n");
    // Keeps the three variables as they were and puts them back on every way out of the test. The
    // optional separates an unset variable, which is unset again, from an empty one. The values
    // are copied because later changes to the environment may invalidate what getenv returned.
    struct Env {
        std::vector<std::pair<const char*, std::optional<std::string>>> saved;
        Env() {
            for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
                const char* value = std::getenv(v);
                saved.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
            }
        }
        ~Env() {
            for (auto& [name, value] : saved)
                if (value)
                    ::setenv(name, value->c_str(), 1);
                else
                    ::unsetenv(name);
        }
    } env;
    struct Case {
        const char* lang;  // nullptr: no locale at all
        const char* logged;
    } cases[] = {
        {nullptr, "No locale is set (LC_ALL, LC_MESSAGES and LANG are empty); the language is English."},
        {"C", "The locale 'C' names no language the game knows; the language is English."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        if (c.lang)
            ::setenv("LANG", c.lang, 1);
        else
            ::unsetenv("LANG");
        LogCapture log;
        // Two steps whose log lines belong together: working out the device's language, then
        // loading it by name. If no language is recognised, English must load without a second
        // message about a missing file.
        Locale::SetCurrentLanguage(SystemLanguageName(Application::systemLanguage()));
        EXPECT_TRUE(log.Has(c.logged));
        EXPECT_FALSE(log.Has("Missing locale"));
        EXPECT_EQ(Locale::loadedLanguage(), SystemLanguage::English);
    }

    // The zero byte sits at offset 9, counted from 0: six bytes of "hello=" and three of "Hel"
    // precede it. The length of 13 keeps the literal from ending there.
    files.Write("English", std::string("hello=Hel\0lo\n", 13));
    LogCapture log;
    // German has no file here, so the load goes on to English and meets the damaged one.
    Locale::SetCurrentLanguage("German");
    EXPECT_TRUE(log.Has("Locale file 'localization/English' is damaged (byte 9 (line 1) is a control character)"));
    EXPECT_TRUE(log.Has("No language file could be loaded"));
    // English exists but cannot be used, so the log must not claim that it is absent.
    EXPECT_FALSE(log.Has("not found"));
    EXPECT_EQ(Locale::Find("hello").value_or("?"), "Hello") << "the table keeps what it had";
}

}  // namespace
}  // namespace vx::test
