// The remembered window read back whatever the file holds, and the script's key and pad commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/InputScript.h"
#include "app/WindowMemory.h"

namespace vx {
namespace {

TEST(WindowMemory, KeepsTheWindowAndIgnoresWhatIsNotOne) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vx-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(WindowMemory::Load(dir)) << "no file yet";
    ASSERT_TRUE((WindowMemory{720, 1280, true}).Save(dir));
    const auto kept = WindowMemory::Load(dir);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 720);
    EXPECT_EQ(kept->height, 1280);
    EXPECT_TRUE(kept->fullscreen);
    // Each text fails for its own reason: two are not JSON, one is an array, then come a missing
    // fullscreen, a width given as a string, a width of 10 and a height of 99999.
    for (const char* bad :
         {"", "{", "[1,2]", R"({"width":720,"height":1280})", R"({"width":"720","height":1280,"fullscreen":false})",
          R"({"width":10,"height":1280,"fullscreen":false})", R"({"width":720,"height":99999,"fullscreen":false})"}) {
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before Load reads it; opening truncates, so no earlier text remains.
        std::ofstream(WindowMemory::File(dir)) << bad;
        EXPECT_FALSE(WindowMemory::Load(dir)) << bad;
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScript, KeyAndPadCommandsNameWhatTheyTake) {
    InputScript s;
    // Parse returns its error, so false means the script was accepted.
    EXPECT_FALSE(
        InputScript::Parse("1 key left\n2 key enter\n3 key f11\n4 pad a\n5 pad dpad-down\n6 pad connect\n"
                           "7 pad-axis -0.5\n",
                           s));
    EXPECT_EQ(s.commands().size(), 7u);
    struct Bad {
        const char* line;
        const char* says;
    };
    // NaN needs its own case because it compares false with both -1 and 1.
    for (const Bad& b :
         {Bad{"1 key tab", "known: escape, enter"}, Bad{"1 key", "unknown key"}, Bad{"1 pad x", "known: a, b"},
          Bad{"1 pad-axis 2", "from -1 to 1"}, Bad{"1 pad-axis nan", "from -1 to 1"}}) {
        const auto err = InputScript::Parse(b.line, s);
        // Stops here when there is no error, since the next line dereferences it.
        ASSERT_TRUE(err) << b.line;
        EXPECT_NE(err->find(b.says), std::string::npos) << *err;
    }
}

}  // namespace
}  // namespace vx
