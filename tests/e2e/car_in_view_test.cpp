// The car stays wholly in the picture: every map raced by the demo driver (and City driven hard into each wall)
// in a 9:16 and a 9:19.5 portrait window and in a landscape one, headless; every physics step's trace line gives the
// car's projected bounds in the viewport, and none of them may leave it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ProgramRun.h"

namespace vx::e2e {
namespace {

struct Window {
    const char* name;
    const char* size;
};
const Window kWindows[] = {{"Portrait916", "540x960"}, {"Portrait9195", "540x1170"}, {"Landscape", "960x540"}};

// A car that races the map, so that a replay after a crash stays on it.
struct Map {
    const char* scene;
    int car;
};
const Map kMaps[] = {{"City", 0},     {"Bridge", 9},     {"Farmland", 2},  {"Touge", 3},     {"Wardesert", 10},
                     {"Zombieland", 6}, {"Desert", 4},   {"Rally", 13},    {"Port", 7},      {"AuBeach", 5},
                     {"RusWinter", 8}, {"SurfSpot", 7},  {"Formula1", 12}, {"SkyRocks", 15}};

// How the car is driven: the demo driver, or a held side from the first tap (straight into the wall).
enum class Driver { Demo, HoldLeft, HoldRight };

struct Case {
    Map map;
    Window window;
    Driver driver;
};

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (const Window& w : kWindows) {
        for (const Map& m : kMaps) out.push_back({m, w, Driver::Demo});
        out.push_back({kMaps[0], w, Driver::HoldLeft});
        out.push_back({kMaps[0], w, Driver::HoldRight});
    }
    return out;
}

std::string CaseName(const Case& c) {
    const char* d = c.driver == Driver::Demo ? "" : c.driver == Driver::HoldLeft ? "HoldLeft" : "HoldRight";
    return std::string(c.map.scene) + d + "_" + c.window.name;
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }

struct Checked {
    int steps = 0;     // trace lines with the car shown
    int started = 0;   // of which in a started run
    int outside = 0;   // steps with some of the car outside the frame
    std::string first;  // the first such step
};

Checked CheckTrace(const std::string& file) {
    Checked c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const nlohmann::json s = nlohmann::json::parse(line);
        if (!s.contains("carView")) continue;
        ++c.steps;
        c.started += s.value("isGameStarted", false);
        const auto& v = s["carView"];
        const float x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3];
        if (x0 < 0 || y0 < 0 || x1 > 1 || y1 > 1 || x0 > x1 || y0 > y1) {
            if (c.outside++ == 0) c.first = "step " + s["step"].dump() + " carX " + s["carX"].dump() + ": " + v.dump();
        }
    }
    return c;
}

class CarInView : public ::testing::TestWithParam<Case> {};

TEST_P(CarInView, EveryStepShowsTheWholeCar) {
    const Case& c = GetParam();
    TempDir dir("view-" + CaseName(c));
    ASSERT_EQ(RunProgram({"prefs", "set", "Current Car", std::to_string(c.map.car), "--data-dir", dir.str()}).exitCode,
              0);
    const std::string trace = (dir.path / "trace.jsonl").string();
    std::vector<std::string> args = {"--headless", "--scene",  c.map.scene, "--window", c.window.size, "--seed", "3",
                                     "--trace",    trace,      "--data-dir", dir.str()};
    if (c.driver == Driver::Demo) {
        args.insert(args.end(), {"--autoplay", "--frames", "1500"});
    } else {
        // A regular player (no first tutorial): tap, then hold one side until the wall ends the run.
        ASSERT_EQ(RunProgram({"prefs", "set", "ShownFirstTutorial", "1", "--data-dir", dir.str()}).exitCode, 0);
        const std::string script = (dir.path / "hold.txt").string();
        std::ofstream(script) << "20 tap startButton\n22 down " << (c.driver == Driver::HoldLeft ? "Left" : "Right")
                              << "Button\n";
        args.insert(args.end(), {"--script", script, "--frames", "400"});
    }
    const ProgramResult r = RunProgram(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const Checked got = CheckTrace(trace);
    EXPECT_GT(got.started, 100) << "too little of a race to judge";
    EXPECT_EQ(got.outside, 0) << got.outside << " of " << got.steps << " steps show the car cut or gone; first "
                              << got.first;
}

INSTANTIATE_TEST_SUITE_P(Races, CarInView, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace vx::e2e
