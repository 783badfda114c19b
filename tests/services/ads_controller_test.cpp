// The advertising controller's rules, against a scripted network that records what it was asked and answers
// only when the test says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "platform/Advertisement.h"
#include "platform/Analytics.h"
#include "platform/LocalAnalytics.h"
#include "services/AdsController.h"
#include "services/GameData.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

// The network keeps the listeners it is handed but calls none of them; the tests call the
// controller's callbacks directly, so answers come at a chosen moment.
struct ScriptedNetwork final : AdvertisingService {
    std::vector<std::string> calls;  // "init:<id>:<test>", "load:<unit>", "show:<unit>"
    bool initialized = false;
    IAdsInitializationListener* initListener = nullptr;
    IAdsLoadListener* loadListener = nullptr;
    IAdsShowListener* showListener = nullptr;
    // Stays at -1 until the first Show, and also when the backend is not the local one; otherwise
    // it holds how many recent lines existed at that moment, which reveals the order of event and
    // show.
    int analyticsLinesAtShow = -1;

    bool isInitialized() const override { return initialized; }
    void Initialize(std::string_view id, bool test, IAdsInitializationListener* l) override {
        calls.push_back("init:" + std::string(id) + (test ? ":test" : ":live"));
        initListener = l;
    }
    void Load(std::string_view unit, IAdsLoadListener* l) override {
        calls.push_back("load:" + std::string(unit));
        loadListener = l;
    }
    void Show(std::string_view unit, IAdsShowListener* l) override {
        calls.push_back("show:" + std::string(unit));
        showListener = l;
        auto* local = dynamic_cast<LocalAnalytics*>(&Analytics::Backend());
        analyticsLinesAtShow = local ? static_cast<int>(local->recent().size()) : -1;
    }
    void Forget(const void*) override {}
    bool isShowing() const override { return false; }

    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call;
        return n;
    }
};

class AdsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<ScriptedNetwork>();
        // The raw pointer is taken before ownership moves away. It is good until TearDown replaces
        // the service.
        net = owned.get();
        Advertisement::SetService(std::move(owned));
        Analytics::SetBackend(nullptr);
        SceneManager::Register("Blank", [](Scene&) {});
        harness.Load("Blank");
        // Adding the component already sends the init call, before any frame has run, so the
        // network has to be installed first; the first test relies on this when it reads the log
        // without stepping.
        ads = &GameObject::Create("AdsController").AddComponent<AdsController>();
    }
    void TearDown() override { Advertisement::SetService(nullptr); }

    // The controller, initialised, with both units loaded and the call log cleared.
    void Ready() {
        // This asks for both units, and the clear below removes those two loads from the log so
        // that tests count only what follows. The two loaded calls leave IsReady true.
        ads->OnInitializationComplete();
        ads->OnAdsAdLoaded(AdsController::kRewardedUnit);
        ads->OnAdsAdLoaded(AdsController::kInterstitialUnit);
        net->calls.clear();
    }

    SceneHarness harness = SceneHarness::Empty();
    ScriptedNetwork* net = nullptr;
    AdsController* ads = nullptr;
};

TEST_F(AdsControllerTest, InitialisesWithTheBuildIdentifierThenLoadsBothUnits) {
    ASSERT_EQ(AdsController::instance, ads);
    const std::string id = GameData::Get().build.adsGameId;
    // Comparing the whole log also rules out any extra call; ":live" means the test flag was
    // passed as false.
    ASSERT_EQ(net->calls, std::vector<std::string>{"init:" + id + ":live"});
    EXPECT_EQ(net->initListener, static_cast<IAdsInitializationListener*>(ads));
    EXPECT_FALSE(ads->IsReady());

    ads->OnInitializationFailed(AdsInitializationError::InternalError, "down");
    EXPECT_EQ(net->calls.size(), 1u) << "a failed initialisation loads nothing";

    ads->OnInitializationComplete();
    EXPECT_EQ(net->calls, (std::vector<std::string>{"init:" + id + ":live", "load:rewardedVideo", "load:InterVideo"}));
    ads->OnAdsAdLoaded("InterVideo");
    EXPECT_FALSE(ads->IsReady()) << "only the rewarded unit makes a video ready";
    ads->OnAdsAdLoaded("rewardedVideo");
    EXPECT_TRUE(ads->IsReady());
}

TEST_F(AdsControllerTest, AlreadyInitialisedServiceIsNotInitialisedAgain) {
    net->initialized = true;
    // SetUp created the controller while the service was still uninitialised, so its init call has
    // to be cleared before the second attempt.
    net->calls.clear();
    ads->InitializeAd();
    EXPECT_TRUE(net->calls.empty());
}

// What each listener callback does to the loads, the reward and the ready flag, starting from both units loaded
// and a rewarded video on screen.
struct ListenerCase {
    const char* name;
    void (*callback)(AdsController&);
    int reloads;  // how many times both units are asked for again
    int paid;
    // Ready() starts each case at true. In these cases a paid video or a failed rewarded load
    // turns it false; a failed show reloads but leaves it true.
    bool readyAfter;
};

TEST_F(AdsControllerTest, ListenerRules) {
    // A rewarded video watched to its end is the single case that pays: it runs the action once,
    // drops the ready flag and asks for both units, giving one load of each. Skipped and unknown
    // ends change nothing.
    const ListenerCase cases[] = {
        {"rewarded completed",
         [](AdsController& a) { a.OnAdsShowComplete("rewardedVideo", AdsShowCompletionState::Completed); }, 1, 1,
         false},
        {"rewarded skipped",
         [](AdsController& a) { a.OnAdsShowComplete("rewardedVideo", AdsShowCompletionState::Skipped); }, 0, 0, true},
        {"rewarded unknown end",
         [](AdsController& a) { a.OnAdsShowComplete("rewardedVideo", AdsShowCompletionState::Unknown); }, 0, 0, true},
        {"interstitial completed",
         [](AdsController& a) { a.OnAdsShowComplete("InterVideo", AdsShowCompletionState::Completed); }, 0, 0, true},
        {"show failed", [](AdsController& a) { a.OnAdsShowFailure("rewardedVideo", AdsShowError::NotReady, "x"); }, 1,
         0, true},
        {"rewarded load failed",
         [](AdsController& a) { a.OnAdsFailedToLoad("rewardedVideo", AdsLoadError::NoFill, "x"); }, 1, 0, false},
        {"interstitial load failed",
         [](AdsController& a) { a.OnAdsFailedToLoad("InterVideo", AdsLoadError::NoFill, "x"); }, 1, 0, true},
        {"show started and clicked",
         [](AdsController& a) {
             a.OnAdsShowStart("rewardedVideo");
             a.OnAdsShowClick("rewardedVideo");
         },
         0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one controller, so the flag a previous case may have cleared has to be
        // set again and the log emptied.
        Ready();
        int paid = 0;
        // Each request replaces the action stored before it. That matters here because an action
        // left by an unpaid case would refer to a counter that has gone out of scope.
        ads->ShowRewardedVideo([&] { ++paid; });
        ASSERT_EQ(net->calls, std::vector<std::string>{"show:rewardedVideo"});
        net->calls.clear();
        c.callback(*ads);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(ads->IsReady(), c.readyAfter);
        EXPECT_EQ(net->Count("load:rewardedVideo"), c.reloads);
        EXPECT_EQ(net->Count("load:InterVideo"), c.reloads);
        if (c.reloads) {
            EXPECT_EQ(net->calls.front(), "load:rewardedVideo") << "the rewarded unit is asked for first";
        }
    }
}

TEST_F(AdsControllerTest, OnlyTheLastCallersActionRunsAndOnlyOnce) {
    Ready();
    std::vector<std::string> paid;
    ads->ShowRewardedVideo([&] { paid.push_back("shield"); });
    ads->ShowRewardedVideo([&] { paid.push_back("coins"); });
    // Two requests but one completion: "shield" was replaced by "coins" and is never paid. The
    // paid action is then dropped, which is why the repeat below adds nothing.
    ads->OnAdsShowComplete("rewardedVideo", AdsShowCompletionState::Completed);
    EXPECT_EQ(paid, std::vector<std::string>{"coins"});
    // A stray second completion (no new request) pays nothing more.
    ads->OnAdsShowComplete("rewardedVideo", AdsShowCompletionState::Completed);
    EXPECT_EQ(paid, std::vector<std::string>{"coins"});
}

TEST_F(AdsControllerTest, InterstitialIsAnnouncedToAnalyticsBeforeItShows) {
    Ready();
    auto& local = dynamic_cast<LocalAnalytics&>(Analytics::Backend());
    // The log may already hold lines, so the count is relative. Starting from 0, the network must
    // see 1 line during Show; sending the event after the show would give 0 there.
    const auto before = local.recent().size();
    ads->ShowInterstitial();
    ASSERT_EQ(net->calls, std::vector<std::string>{"show:InterVideo"});
    ASSERT_EQ(local.recent().size(), before + 1);
    EXPECT_NE(local.recent().back().find("\"event\":\"Interstitial_Ad_Shown\""), std::string::npos);
    EXPECT_EQ(net->analyticsLinesAtShow, static_cast<int>(before + 1)) << "the event goes out before the show";
}

TEST_F(AdsControllerTest, FirstInstanceSurvivesSceneLoadsAndLaterCopiesGo) {
    harness.Step();
    harness.Load("Blank");
    harness.Step();
    ASSERT_EQ(AdsController::instance, ads);
    auto& copy = GameObject::Create("AdsController").AddComponent<AdsController>();
    EXPECT_EQ(AdsController::instance, ads);
    EXPECT_TRUE(copy.gameObject().destroyed()) << "a later copy destroys itself at once";
    harness.Step();
    int live = 0;
    // The survivor is kept across loads, so the persistent scene is searched as well as the active
    // one; the total must be one across both.
    for (Scene* s : {&Scene::Active(), &Scene::Persistent()})
        for (auto& go : s->objects()) live += go->GetComponent<AdsController>() != nullptr;
    EXPECT_EQ(live, 1);
    EXPECT_EQ(net->Count("init:" + GameData::Get().build.adsGameId + ":live"), 1) << "the copy initialises nothing";
}

}  // namespace
}  // namespace vx
