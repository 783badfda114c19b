// The real program races City in a window under Xvfb: screenshots before and just after the first tap show the
// car on the road, the start panel, and then the running race's interface.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <glm/glm.hpp>
#include <set>

#include "ProgramRun.h"

using namespace vx::e2e;

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const {  // y from the top
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    static Shot Load(const std::string& file) {
        Shot s;
        int n = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &s.w, &s.h, &n, 3)) {
            s.rgb.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 3);
            stbi_image_free(data);
        }
        return s;
    }
    // Share of pixels in a box that differ clearly from the asphalt (sampled at the left edge, beside the car).
    float NotRoad(int x0, int y0, int x1, int y1) const {
        const glm::ivec3 road = At(20, 660);
        int odd = 0, all = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const glm::ivec3 d = glm::abs(At(x, y) - road);
                odd += std::max({d.r, d.g, d.b}) > 22 ? 1 : 0;
                ++all;
            }
        return all ? static_cast<float>(odd) / static_cast<float>(all) : 0;
    }
    // Pixels in a box that are nearly white.
    int White(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += glm::all(glm::greaterThan(At(x, y), glm::ivec3(225)));
        return n;
    }
    int Colours() const {
        std::set<int> colours;
        for (int y = 0; y < h; y += 4)
            for (int x = 0; x < w; x += 4) {
                auto c = At(x, y);
                colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
            }
        return static_cast<int>(colours.size());
    }
};

TEST(CityWindow, CarOnTheRoadBeforeAndAfterTheFirstTap) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir("city");
    const std::string before = (dir.path / "before.png").string();
    const std::string after = (dir.path / "after.png").string();
    const std::string script = (dir.path / "tap.txt").string();
    std::ofstream(script) << "40 tap startButton\n";
    auto r =
        RunProgram({"--scene", "City", "--frames", "56", "--dt", "0.02", "--window", "540x960", "--mute", "--data-dir",
                    dir.str(), "--script", script, "--screenshot", "39:" + before, "--screenshot", "55:" + after},
                   "xvfb-run -a -s '-screen 0 720x1280x24'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = r.summary();
    EXPECT_EQ(summary.value("isGameStarted", false), true) << r.out;
    EXPECT_EQ(summary.value("crashState", -1), 0) << r.out;

    Shot a = Shot::Load(before), b = Shot::Load(after);
    ASSERT_EQ(a.w, 540);
    ASSERT_EQ(a.h, 960);
    ASSERT_EQ(b.w, 540);
    EXPECT_GT(a.Colours(), 150);
    EXPECT_GT(b.Colours(), 150);

    // The car stands in the middle of the lower screen, with asphalt on both sides of it.
    for (const Shot* s : {&a, &b}) {
        EXPECT_GT(s->NotRoad(230, 600, 310, 700), 0.5f) << "no car where the car should be";
        EXPECT_LT(s->NotRoad(40, 620, 120, 700), 0.35f) << "no road beside the car";
        EXPECT_LT(s->NotRoad(420, 620, 500, 700), 0.35f) << "no road beside the car";
    }
    // Before the tap the start panel's "TAP TO START" crosses the screen below the car; after it the road shows
    // there.
    EXPECT_GT(a.NotRoad(90, 795, 450, 822), 0.2f);
    EXPECT_LT(b.NotRoad(90, 795, 450, 822), 0.12f);
    // The pause button's white bars show only once the run has started (top right).
    EXPECT_GT(b.White(474, 28, 512, 68), 300);
    EXPECT_LT(a.White(474, 28, 512, 68), b.White(474, 28, 512, 68) / 3);
}

}  // namespace
