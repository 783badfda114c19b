#pragma once
// A bare race screen with the end-of-run panels: the run controller with the real interface, the finish panel and
// the trial car panel, the advertising controller on a scripted network that records what it is asked, and an
// analytics recorder. No spawner and no car: each test drives the end of the run directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/Advertisement.h"
#include "platform/Analytics.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "scenes/FinishPanelBuilder.h"
#include "scenes/GiftCarPanelBuilder.h"
#include "services/AdsController.h"
#include "services/Services.h"
#include "support/run_fixture.h"

namespace vx::test {

// Records what the advertising controller asks of the network; answers only when a test says so.
struct RecordingNetwork final : AdvertisingService {
    std::vector<std::string> calls;  // "load:<unit>", "show:<unit>"
    bool isInitialized() const override { return true; }
    void Initialize(std::string_view, bool, IAdsInitializationListener*) override {}
    void Load(std::string_view unit, IAdsLoadListener*) override { calls.push_back("load:" + std::string(unit)); }
    void Show(std::string_view unit, IAdsShowListener*) override { calls.push_back("show:" + std::string(unit)); }
    void Forget(const void*) override {}
    bool isShowing() const override { return false; }
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call;
        return n;
    }
};

// Keeps every analytics report as a line: "custom:<event>:<param>=<value>,..." or "named:<event>".
struct AnalyticsRecorder final : AnalyticsBackend {
    std::vector<std::string>* lines;
    explicit AnalyticsRecorder(std::vector<std::string>* out) : lines(out) {}
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        std::string l = "custom:" + std::string(name) + ":";
        for (auto& [k, v] : parameters) {
            l += k + "=";
            if (const int* i = std::get_if<int>(&v))
                l += std::to_string(*i);
            else
                l += std::to_string(std::get<float>(v));
            l += ",";
        }
        lines->push_back(l);
    }
    void NamedEvent(std::string_view name) override { lines->push_back("named:" + std::string(name)); }
    void CheckDependencies(std::function<void(AnalyticsDependencyStatus, std::string_view)>) override {}
    void SetCollectionEnabled(bool) override {}
    bool collectionEnabled() const override { return true; }
    bool activationInitialized() const override { return true; }
    void InitializeActivation(std::function<void()>) override {}
    void ReportActivation() override {}
};

inline void BuildFinishRun(const BareRunOptions& o) {
    BuildBareRun(o);
    auto* go = GameObject::Find("GameManager");
    ASSERT_NE(go, nullptr);
    auto& gm = *go->GetComponent<GameManager>();
    gm.resultButtonSound = LoadSound("result_button");
    gm.gotItTutorialSound = LoadSound("got_it");
    gm.highScoreSound = LoadSound("high_score");
    gm.carGroupCount = GameData::LoadDefault().groups.CarGroupCount();
    FinishPanelBuilder::Build(gm);
    GiftCarPanelBuilder::Build(gm);
    FinishPanelBuilder::RaiseOverlays(gm);
    GameObject::Create("AdsController").AddComponent<AdsController>();
}

class FinishRun {
public:
    template <class Prefs>
    FinishRun(std::string scene, Prefs&& prefs, BareRunOptions o = {})
        : harness(SceneHarness::Empty({.frameTime = o.frameTime, .seed = 1})) {
        Input::Reset();
        auto owned = std::make_unique<RecordingNetwork>();
        net = owned.get();
        Advertisement::SetService(std::move(owned));
        Analytics::SetBackend(std::make_unique<AnalyticsRecorder>(&analytics));
        // Tests set `internetConnected` themselves; a real probe answering late (a busy machine) would undo it.
        Services::hooks.checkConnectivity = [](Behaviour&, std::function<void(bool)>) {};
        SceneManager::Register(scene, [o](Scene&) { BuildFinishRun(o); });
        for (const char* marker : {"MainMenu", "Roulette", "Cars"})
            SceneManager::Register(marker, [marker](Scene&) { GameObject::Create(std::string(marker) + "Marker"); });
        RegisterMapPlaceholders();
        prefs();
        harness.Load(scene);
        harness.Step();
    }
    explicit FinishRun(std::string scene = "Bridge", BareRunOptions o = {})
        : FinishRun(
              std::move(scene), [] {}, o) {}
    GameManager& gm() { return *GameManager::instance; }
    FinishPanel& fp() { return *FinishPanel::instance; }
    TemporaryGiftCar& gc() { return *TemporaryGiftCar::instance; }
    AdsController& ads() { return *AdsController::instance; }

    // The crash's last part (after its three seconds), up to where the finish panel is up.
    void Finish() {
        fp().StartCoroutine(fp().Finish());
        harness.Step(2);
    }
    bool Active(std::string_view name) {
        GameObject* g = harness.TryFind(name);
        return g && g->activeInHierarchy();
    }
    std::string Text(std::string_view name) { return TextOf(harness.Find(name)); }
    int Reported(std::string_view line) const {
        int n = 0;
        for (auto& l : analytics) n += l == line;
        return n;
    }

    SceneHarness harness;
    RecordingNetwork* net = nullptr;
    std::vector<std::string> analytics;
};

}  // namespace vx::test
