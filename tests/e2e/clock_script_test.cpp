// A script that moves the local clock further than it can read is refused before the run, as any bad script is.
#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRun.h"

using namespace vx::e2e;

namespace {

TEST(ClockScript, AMoveBeyondWhatTheClockCanReadExits2) {
    TempDir dir("clockscript");
    struct Case {
        const char* seconds;
        int exitCode;
    };
    for (const Case c : {Case{"1e12", 2}, Case{"-9.3e11", 2}, Case{"3.1e11", 0}}) {
        SCOPED_TRACE(c.seconds);
        const std::string script = (dir.path / "script.txt").string();
        std::ofstream(script) << "1 advance-clock " << c.seconds << "\n";
        auto r = RunProgram(
            {"--headless", "--scene", "MainMenu", "--frames", "5", "--script", script, "--data-dir", dir.str()});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 2) {
            EXPECT_NE(r.err.find("advance-clock moves the clock at most"), std::string::npos) << r.err;
        }
    }
}

}  // namespace
