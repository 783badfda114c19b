// A gear shift sounds like a shift, not a click: a City race recorded headless with --wav (its trace says when the
// car shifted), and around every shift no sample of the mix jumps from the one before by more than a small part
// of full scale (a click is a jump of most of it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

struct Recording {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// The 16-bit PCM WAV the recorder writes: its format and data chunks.
Recording ReadWav(const std::string& file) {
    Recording r;
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0) return r;
    char id[4];
    uint32_t size;
    while (in.read(id, 4) && in.read(reinterpret_cast<char*>(&size), 4)) {
        if (std::memcmp(id, "fmt ", 4) == 0) {
            std::vector<char> fmt(size);
            in.read(fmt.data(), size);
            uint16_t ch;
            uint32_t rate;
            std::memcpy(&ch, fmt.data() + 2, 2);
            std::memcpy(&rate, fmt.data() + 4, 4);
            r.channels = ch;
            r.rate = static_cast<int>(rate);
        } else if (std::memcmp(id, "data", 4) == 0) {
            r.samples.resize(size / 2);
            in.read(reinterpret_cast<char*>(r.samples.data()), size);
            break;
        } else {
            in.seekg(size, std::ios::cur);
        }
    }
    return r;
}

// The largest step between neighbouring samples of any channel from t0 to t1 seconds, as a part of full scale.
float LargestStep(const Recording& r, double t0, double t1) {
    const auto frames = static_cast<long>(r.samples.size()) / r.channels;
    const long f0 = std::max(1L, static_cast<long>(t0 * r.rate)), f1 = std::min(frames, static_cast<long>(t1 * r.rate));
    int largest = 0;
    for (long f = f0; f < f1; ++f)
        for (int c = 0; c < r.channels; ++c)
            largest = std::max(largest, std::abs(r.samples[static_cast<std::size_t>(f * r.channels + c)] -
                                                 r.samples[static_cast<std::size_t>((f - 1) * r.channels + c)]));
    return static_cast<float>(largest) / 32768.f;
}

TEST(EngineSound, GearShiftsHaveNoClick) {
    TempDir dir("engine-sound");
    ASSERT_EQ(RunProgram({"prefs", "set", "ShownFirstTutorial", "1", "--data-dir", dir.str()}).exitCode, 0);
    const std::string wav = (dir.path / "run.wav").string(), trace = (dir.path / "t.jsonl").string();
    const std::string script = (dir.path / "tap.txt").string();
    std::ofstream(script) << "20 tap startButton\n";
    const ProgramResult r =
        RunProgram({"--headless", "--scene", "City", "--autoplay", "--frames", "1500", "--seed", "1", "--dt", "0.02",
                    "--script", script, "--wav", wav, "--trace", trace, "--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Recording rec = ReadWav(wav);
    ASSERT_GT(rec.rate, 0);
    ASSERT_GT(rec.channels, 0);

    std::vector<double> shifts;
    std::ifstream in(trace);
    std::string line;
    float gear = 1;
    while (std::getline(in, line)) {
        const auto s = nlohmann::json::parse(line);
        if (s.value("gear", gear) > gear) shifts.push_back(s["frame"].get<double>() * 0.02);
        gear = s.value("gear", gear);
    }
    // Into top gear (its steady loop starts there) within the 30 s.
    ASSERT_GE(shifts.size(), 5u);
    for (double t : shifts) {
        // Before the fix each shift stepped by about 0.6 of full scale; the engine between shifts by under 0.05.
        EXPECT_LT(LargestStep(rec, t - 0.1, t + 0.7), 0.3f) << "shift at " << t << " s";
    }
}

}  // namespace
}  // namespace vx::e2e
