// The real program in a window under Xvfb (screenshots) and headless with its sound recorded to a wave file.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <glm/glm.hpp>
#include <set>

#include "ProgramRun.h"

using namespace vx::e2e;

namespace {

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Pixels lie row by row from the top with three bytes each and no padding, so in a 540 wide image
// At(20, 900) starts at byte (900 * 540 + 20) * 3. At() does not check its arguments: x and y must
// be inside w and h.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const {  // y from the top
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Asking for 3 channels makes stb drop any alpha, so the stride in At() holds whatever the file
// stores. A file that cannot be opened gives a 0 by 0 image, which the caller's size checks catch
// before any pixel is read.
Image Load(const std::string& file) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &n, 3);
    if (data) {
        img.rgb.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 3);
        stbi_image_free(data);
    }
    return img;
}

TEST(DemoWindow, ScreenshotShowsTheSceneUnderXvfb) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir("window");
    const std::string shot = (dir.path / "demo.png").string();
    // The virtual screen is larger than the window, so the full 540x960 fits on it. With -a,
    // xvfb-run looks for a free display number itself, so another X server on the machine does not
    // get in the way.
    auto r = RunProgram({"--scene", "Demo", "--frames", "40", "--dt", "0.02", "--window", "540x960", "--data-dir",
                         dir.str(), "--screenshot", "39:" + shot},
                        "xvfb-run -a -s '-screen 0 720x1280x24'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Image img = Load(shot);
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);
    std::set<int> colours;
    for (int y = 0; y < img.h; y += 4)
        for (int x = 0; x < img.w; x += 4) {
            auto c = img.At(x, y);
            // Each channel keeps its top five bits, packed into one 15-bit key, so near-equal
            // shades count once. For example (255, 128, 0) becomes 31, 16, 0 and the key 32256.
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    EXPECT_GT(colours.size(), 100u) << "a real scene has shading, not a few flat colours";
    // Sky above, grass below, the orange button near the bottom centre.
    auto sky = img.At(270, 250), grass = img.At(20, 900), button = img.At(200, 830);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(grass.g, grass.r);
    EXPECT_GT(grass.g, grass.b);
    EXPECT_GT(button.r, 200);
    EXPECT_LT(button.b, 80);
}

// With the Wayland variable removed and DISPLAY naming a server that is not expected to exist,
// opening a window has to fail. The message must then point the user to --headless.
TEST(DemoWindow, NoDisplayNamesHeadlessAndExits2) {
    TempDir dir("nodisplay");
    auto r = RunProgram({"--scene", "Demo", "--frames", "5", "--data-dir", dir.str()},
                        "env -u WAYLAND_DISPLAY SDL_VIDEODRIVER= DISPLAY=:987");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(DemoSound, RecordedRunIsSilentUntilTheButtonPlaysACoin) {
    TempDir dir("wav");
    const std::string wav = (dir.path / "run.wav").string();
    const std::string script = (dir.path / "tap.txt").string();
    // At 0.02 s a frame, frame 25 falls at 0.5 s, which is where the loud window below begins.
    std::ofstream(script) << "25 tap playSoundButton\n";
    auto r = RunProgram({"--headless", "--scene", "Demo", "--frames", "60", "--dt", "0.02", "--data-dir", dir.str(),
                         "--wav", wav, "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"scene\":\"Demo\""), std::string::npos);
    SF_INFO info{};
    SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    // 60 frames of 20 ms.
    EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, 1.2, 0.01);
    // The time is cut to a whole frame before multiplying by the channel count, so a window starts
    // on a frame boundary of the interleaved samples. The sum stops at the end of the recording
    // but is divided by the full window length, so a missing tail counts as silence.
    auto rms = [&](double from, double to) {
        const auto a = static_cast<std::size_t>(from * info.samplerate) * info.channels;
        const auto b = static_cast<std::size_t>(to * info.samplerate) * info.channels;
        double sum = 0;
        for (std::size_t i = a; i < b && i < samples.size(); ++i) sum += samples[i] * samples[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    };
    EXPECT_LT(rms(0.0, 0.45), 1e-4) << "nothing plays before the tap";
    EXPECT_GT(rms(0.5, 0.85), 0.01) << "the coin clip plays after the tap";
}

}  // namespace
