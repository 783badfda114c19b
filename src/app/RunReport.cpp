#include "app/RunReport.h"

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
#include "engine/ui/FocusNavigator.h"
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
#include "track/TrackSpawner.h"

namespace vx {

namespace {
std::FILE* traceFile = nullptr;
nlohmann::json traceLine;
std::string traceText;
std::string traceError;

// The car controller that drives the car now (touch or keyboard).
const CarController* ActiveCar() {
    if (!CarControllerMobile::instance) return nullptr;
    return CarController::EnabledOn(CarControllerMobile::instance->gameObject());
}

void WriteRaceFields(nlohmann::json& out) {
    if (GameManager::instance) GameManager::instance->WriteSummary(out);
    if (const CarController* car = ActiveCar()) {
        car->WriteSummary(out);
        if (car->road) out["roadZ"] = car->road->transform().position().z;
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

void WriteTraceLine() {
    if (!traceFile) return;
    traceLine["step"] = Engine::fixedStepCount;
    traceLine["frame"] = Time::frameCount;
    WriteRaceFields(traceLine);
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
    traceError.clear();
    errno = 0;
    traceFile = std::fopen(file.c_str(), "w");
    if (!traceFile) {
        traceError = errno ? std::strerror(errno) : "cannot open";
        return false;
    }
    Engine::onFixedStep = WriteTraceLine;
    return true;
}

bool RunReport::StopTrace() {
    Engine::onFixedStep = nullptr;
    if (!traceFile) {
        traceError.clear();
        return true;
    }
    {
        // The last buffered lines reach the disk here; a full disk often says so only now.
        errno = 0;
        const bool flushed = std::fflush(traceFile) == 0 && !std::ferror(traceFile);
        if (!flushed && traceError.empty()) traceError = errno ? std::strerror(errno) : "write error";
        if (std::fclose(traceFile) != 0 && traceError.empty()) traceError = std::strerror(errno);
    }
    traceFile = nullptr;
    return traceError.empty();
}

const std::string& RunReport::TraceError() { return traceError; }

void RunReport::PrintProgress(std::FILE* out) {
    nlohmann::json s = Summary();
    std::string line = "frame " + std::to_string(Time::frameCount) + "  t=" + std::to_string(Time::time).substr(0, 6);
    for (const char* k : {"score", "coins", "carSpeed", "gear", "isGameStarted"})
        if (s.contains(k)) line += std::string("  ") + k + "=" + s[k].dump();
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

}  // namespace vx
