// The car stays wholly in the picture and clear of the interface: every map raced by the demo driver (and City
// driven hard into each wall) in a 9:16 and a 9:19.5 portrait window and in a 16:9 and a 19.5:9 landscape one,
// headless; every physics step's trace line gives the car's projected bounds in the viewport, which may not leave
// it, and the drawn widgets' rectangles, none of which may overlap the car or come closer than a hair to the frame's
// edge (a pulsing call to tap once grew to touch it in a wide window).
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
const Window kWindows[] = {
    {"Portrait916", "540x960"}, {"Portrait9195", "540x1170"}, {"Landscape", "960x540"}, {"Landscape1959", "1170x540"}};

// A car that races the map, so that a replay after a crash stays on it.
struct Map {
    const char* scene;
    int car;
};
const Map kMaps[] = {{"City", 0},       {"Bridge", 9},   {"Farmland", 2},  {"Touge", 3},    {"Wardesert", 10},
                     {"Zombieland", 6}, {"Desert", 4},   {"Rally", 13},    {"Port", 7},     {"AuBeach", 5},
                     {"RusWinter", 8},  {"SurfSpot", 7}, {"Formula1", 12}, {"SkyRocks", 15}};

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
    int steps = 0;      // trace lines with the car shown
    int started = 0;    // of which in a started run
    int outside = 0;    // steps with some of the car outside the frame
    std::string first;  // the first such step
    int covered = 0;    // steps with a widget over the car
    std::string firstCover;
    int atEdge = 0;  // steps with a widget at the frame's edge
    std::string firstEdge;
};

// Part of the frame a widget keeps clear of each edge.
constexpr float kEdge = 0.01f;

Checked CheckTrace(const std::string& file) {
    Checked c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const nlohmann::json s = nlohmann::json::parse(line);
        // The finish panel may cover the crash.
        if (!s.contains("carView") || s.value("crashState", 0) != 0) continue;
        ++c.steps;
        c.started += s.value("isGameStarted", false);
        const auto& v = s["carView"];
        const float x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3];
        if (x0 < 0 || y0 < 0 || x1 > 1 || y1 > 1 || x0 > x1 || y0 > y1) {
            if (c.outside++ == 0) c.first = "step " + s["step"].dump() + " carX " + s["carX"].dump() + ": " + v.dump();
        }
        bool covered = false, atEdge = false;
        for (const auto& w : s.value("hudView", nlohmann::json::array())) {
            const float a0 = w[1], b0 = w[2], a1 = w[3], b1 = w[4];
            if (!covered && a0 < x1 && x0 < a1 && b0 < y1 && y0 < b1) {
                covered = true;
                if (c.covered++ == 0) c.firstCover = "step " + s["step"].dump() + " " + w.dump() + " over " + v.dump();
            }
            if (!atEdge && (a0 < kEdge || b0 < kEdge || a1 > 1 - kEdge || b1 > 1 - kEdge)) {
                atEdge = true;
                if (c.atEdge++ == 0) c.firstEdge = "step " + s["step"].dump() + " " + w.dump();
            }
        }
    }
    return c;
}

class CarInView : public ::testing::TestWithParam<Case> {};

TEST_P(CarInView, EveryStepShowsTheWholeCar) {
    const Case& c = GetParam();
    TempDir dir("view-" + CaseName(c));
    // With a quest, so that the quest box is up all race.
    const std::string car = std::to_string(c.map.car);
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"Current Car", car},
                                     {"Car" + car + "Has Quest", "1"},
                                     {"Current Quest", "0"}})
        ASSERT_EQ(RunProgram({"prefs", "set", key, value, "--data-dir", dir.str()}).exitCode, 0);
    const std::string trace = (dir.path / "trace.jsonl").string();
    std::vector<std::string> args = {"--headless", "--scene", c.map.scene, "--window",   c.window.size, "--seed",
                                     "3",          "--trace", trace,       "--data-dir", dir.str()};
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
    // A held side reaches the wall in about a second.
    EXPECT_GT(got.started, c.driver == Driver::Demo ? 100 : 40) << "too little of a race to judge";
    EXPECT_EQ(got.outside, 0) << got.outside << " of " << got.steps << " steps show the car cut or gone; first "
                              << got.first;
    EXPECT_EQ(got.covered, 0) << got.covered << " of " << got.steps << " steps draw a widget over the car; first "
                              << got.firstCover;
    EXPECT_EQ(got.atEdge, 0) << got.atEdge << " of " << got.steps << " steps draw a widget at the frame's edge; first "
                             << got.firstEdge;
}

INSTANTIATE_TEST_SUITE_P(Races, CarInView, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace vx::e2e
