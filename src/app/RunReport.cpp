#include "app/RunReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/AutoPilot.h"
#include "app/ReplayWatch.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/CreditsController.h"
#include "menus/MainMenuController.h"
#include "menus/NewCarMenuController.h"
#include "menus/RouletteController.h"
#include "menus/SceneFader.h"
#include "menus/ScrollRectSelection.h"
#include "menus/SettingsController.h"
#include "run/CarController.h"
#include "run/CarControllerMobile.h"
#include "run/GameManager.h"
#include "run/RaceCamera.h"
#include "track/TrackSpawner.h"

namespace vx {

namespace {
std::FILE* traceFile = nullptr;
// Reused from step to step, so a key that is not written again keeps its earlier value.
nlohmann::json traceLine;
std::string traceText;
std::string traceError;

// The car controller that drives the car now (touch or keyboard).
const CarController* ActiveCar() {
    if (!CarControllerMobile::instance) return nullptr;
    // The mobile controller only leads to the car's object; the controller enabled there may be
    // another one.
    return CarController::EnabledOn(CarControllerMobile::instance->gameObject());
}

void WriteRaceFields(nlohmann::json& out) {
    if (GameManager::instance) GameManager::instance->WriteSummary(out);
    if (const CarController* car = ActiveCar()) {
        car->WriteSummary(out);
        if (car->road) out["roadZ"] = car->road->transform().position().z;
        const Camera* cam = Camera::main();
        if (cam && car->carCollider && car->gameObject().activeInHierarchy()) {
            const glm::vec4 v = RaceCamera::CarView(*cam, car->transform(), *car->carCollider);
            out["carView"] = {v.x, v.y, v.z, v.w};
        }
    }
    if (TrackSpawner::instance) TrackSpawner::instance->WriteSummary(out);
    if (AutoPilot::instance) AutoPilot::instance->WriteSummary(out);
}

// The menu screen's state a test needs: coins as shown, the panels that are up, the map of the last Play, the
// garage's centred entry, the roulette's state and last result, the reveal's car; and the fade and the local clock.
void WriteMenuFields(nlohmann::json& out) {
    if (MainMenuController::instance) MainMenuController::instance->WriteSummary(out);
    if (SettingsController::instance) SettingsController::instance->WriteSummary(out);
    if (CreditsController::instance) CreditsController::instance->WriteSummary(out);
    if (ScrollRectSelection::instance) ScrollRectSelection::instance->WriteSummary(out);
    if (RouletteController::instance) RouletteController::instance->WriteSummary(out);
    if (const auto* reveal = FindObjectOfType<NewCarMenuController>()) reveal->WriteSummary(out);
    if (!MainMenuController::lastChosenMap.empty()) out["lastPlayMap"] = MainMenuController::lastChosenMap;
    if (SceneFader::instance) SceneFader::instance->WriteSummary(out);
    out["localTime"] = LocalClock::Format(LocalClock::NowTicks());
    if (FocusNavigator::instance && !FocusNavigator::instance->focusedName().empty())
        out["focus"] = FocusNavigator::instance->focusedName();
    out["fullscreen"] = Application::fullscreen;
    if (auto code = ReplayWatch::lastExit()) out["watchExit"] = *code;
}

// The drawn widgets of a node's tree as [name, x0, y0, x1, y1] in viewport fractions: a widget with a visible
// graphic stands for everything drawn inside it; full-screen layers (dims, touch areas) and the bonus label, which
// pops up beside what earned it, are left out.
void AddHudRects(const GameObject& go, const GameObject* skip, nlohmann::json& out) {
    if (!go.activeInHierarchy() || &go == skip) return;
    bool drawn = false;
    for (const auto& c : go.allComponents())
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()))
            drawn = drawn || (g->enabled && g->color.a * g->tint.a > 0.02f);
    const auto* rt = go.GetComponent<RectTransform>();
    if (drawn && rt) {
        const Rect r = rt->screenRect();
        const float w = static_cast<float>(std::max(1, Screen::width));
        const float h = static_cast<float>(std::max(1, Screen::height));
        if (r.width < 0.95f * w || r.height < 0.95f * h) {
            out.push_back({go.name, r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h});
            return;
        }
    }
    const Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) AddHudRects(t.GetChild(i).gameObject(), skip, out);
}

void WriteHudView(nlohmann::json& out) {
    const GameManager* gm = GameManager::instance;
    if (!gm || !gm->uiCanvas) return;
    nlohmann::json rects = nlohmann::json::array();
    AddHudRects(gm->uiCanvas->gameObject(), gm->incScorePanel, rects);
    out["hudView"] = std::move(rects);
}

void WriteTraceLine() {
    if (!traceFile) return;
    traceLine["step"] = Engine::fixedStepCount;
    traceLine["frame"] = Time::frameCount;
    WriteRaceFields(traceLine);
    WriteHudView(traceLine);
    traceText = traceLine.dump();
    traceText.push_back('\n');
    errno = 0;
    if (std::fwrite(traceText.data(), 1, traceText.size(), traceFile) != traceText.size() || std::ferror(traceFile)) {
        traceError = errno ? std::strerror(errno) : "write error";
        Engine::onFixedStep = nullptr;
    }
}
}  // namespace

nlohmann::json RunReport::Summary() {
    nlohmann::json s;
    s["scene"] = SceneManager::ActiveSceneName();
    s["seed"] = RunReport::seed;
    s["frames"] = Time::frameCount;
    s["time"] = Time::time;
    s["realtime"] = Time::realtimeSinceStartup;
    s["timeScale"] = Time::timeScale;
    s["fixedSteps"] = Engine::fixedStepCount;
    s["objects"] = Scene::Active().ObjectCount();
    WriteMenuFields(s);
    WriteRaceFields(s);
    return s;
}

bool RunReport::StartTrace(const std::filesystem::path& file) {
    // The frame loop stops on any error text, so one from an earlier trace must not linger.
    traceError.clear();
    errno = 0;
    traceFile = std::fopen(file.c_str(), "w");
    if (!traceFile) {
        traceError = errno ? std::strerror(errno) : "cannot open";
        return false;
    }
    // Hooked only once the file is open; "w" has already emptied an existing one.
    Engine::onFixedStep = WriteTraceLine;
    return true;
}

bool RunReport::StopTrace() {
    Engine::onFixedStep = nullptr;
    // A run without a trace counts as complete, so the caller may stop unconditionally.
    if (!traceFile) {
        traceError.clear();
        return true;
    }
    {
        // The last buffered lines reach the disk here; a full disk often says so only now.
        errno = 0;
        const bool flushed = std::fflush(traceFile) == 0 && !std::ferror(traceFile);
        // An error from an earlier step wins, as it is the one that cut the trace short.
        if (!flushed && traceError.empty()) traceError = errno ? std::strerror(errno) : "write error";
        if (std::fclose(traceFile) != 0 && traceError.empty()) traceError = std::strerror(errno);
    }
    // A second StopTrace takes the early return above, which also wipes the error text, so read
    // TraceError before calling again.
    traceFile = nullptr;
    return traceError.empty();
}

const std::string& RunReport::TraceError() { return traceError; }

namespace {
// What the player would see now, in two words.
std::string_view Showing(const nlohmann::json& s) {
    if (!s.contains("isGameStarted")) return s.value("consentPanel", false) ? "consent" : "menu";
    const int crash = s.value("crashState", 0);
    if (crash == 1) return "crash";
    if (crash == 2) return "finish-panel";
    if (s.value("isPaused", false)) return "paused";
    if (!s.value("isGameStarted", false)) return s.value("timeScale", 1.0) == 0 ? "tutorial" : "start-panel";
    return s.value("timeScale", 1.0) == 0 ? "tutorial" : "racing";
}
}  // namespace

void RunReport::PrintProgress(std::FILE* out, bool onlyOnChange) {
    nlohmann::json s = Summary();
    static std::string lastShown, pending;
    const std::string shown = s.value("scene", std::string()) + "  " + std::string(Showing(s));
    if (onlyOnChange) {
        if (shown == lastShown) {
            pending.clear();
            return;
        }
        // A change is told a frame late: on a new scene's first frame its run controller has not yet read the
        // saved coins and best score, and the line would show them as 0.
        if (shown != pending) {
            pending = shown;
            return;
        }
    }
    pending.clear();
    lastShown = shown;
    std::string line = "frame " + std::to_string(Time::frameCount) + "  t=" + std::to_string(Time::time).substr(0, 6) +
                       "  scene=" + shown;
    // Crashes so far: the finished races the run controller has counted.
    for (const char* k : {"score", "highScore", "coins", "raceCount", "gear", "replays"})
        if (s.contains(k))
            line += std::string("  ") + (std::string_view(k) == "raceCount" ? "crashes" : k) + "=" + s[k].dump();
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

}  // namespace vx
