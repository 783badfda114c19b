// The language of a run of the real program: the user's locale, --lang for one run, and the stored choice.
#include <gtest/gtest.h>

#include "ProgramRun.h"

using namespace vx::e2e;

namespace {

// The extra arguments go after the common ones, and env is the shell prefix that sets the locale
// variables for this run.
ProgramResult RunCity(TempDir& dir, const std::string& env, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--scene", "City", "--frames", "3", "--data-dir", dir.str()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args, env);
}

std::string StoredLocale(TempDir& dir) { return RunProgram({"prefs", "get", "locale", "--data-dir", dir.str()}).out; }

TEST(Language, TheLocaleIsStoredAtFirstStartAndLangOverridesItForOneRunOnly) {
    {
        TempDir dir("lang-env");
        // LC_ALL and LC_MESSAGES take precedence over LANG, so both are removed or the machine's
        // own settings could decide the language.
        auto r = RunCity(dir, "env -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(StoredLocale(dir), "30\n") << "Russian, the device's language, is stored";
    }
    {
        // A new directory is needed here: the locale stored by the first block would win over
        // --lang.
        TempDir dir("lang-flag");
        auto r = RunCity(dir, "env -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8", {"--lang", "Korean"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("Language Korean (from the command line; not stored)"), std::string::npos) << r.err;
        EXPECT_EQ(StoredLocale(dir), "") << "nothing is stored for a --lang run";
        // A stored choice wins over --lang.
        ASSERT_EQ(RunProgram({"prefs", "set", "locale", "15", "--data-dir", dir.str()}).exitCode, 0);
        // No locale is forced this time, because the stored 15 has to decide whatever the
        // environment says.
        auto again = RunCity(dir, "", {"--lang", "Korean"});
        EXPECT_NE(again.err.find("the stored choice German wins over --lang Korean"), std::string::npos) << again.err;
        EXPECT_EQ(StoredLocale(dir), "15\n");
    }
}

// An unknown name, the word Unknown and an empty argument must all exit with 2 and mention the
// option. The last check leaves the value out altogether, which is a different case from passing
// an empty one.
TEST(Language, ABadLangNameStopsWithOneLine) {
    for (const char* name : {"Klingon", "Unknown", ""}) {
        auto r = RunProgram({"--headless", "--lang", name});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_NE(r.err.find("--lang"), std::string::npos) << r.err;
    }
    EXPECT_EQ(RunProgram({"--headless", "--lang"}).exitCode, 2);
}

}  // namespace
