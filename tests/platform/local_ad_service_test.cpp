// The local ad network's own answers, heard by a recording listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "platform/LocalAdService.h"
#include "scenes/AdOverlayBuilder.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

// One class takes the callbacks of the three listener interfaces and writes them into a single
// list, so a test can check order across initialising, loading and showing. A click leaves no
// entry, so it never counts towards an awaited answer.
struct Recorder final : IAdsInitializationListener, IAdsLoadListener, IAdsShowListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init ok"); }
    void OnInitializationFailed(AdsInitializationError, std::string_view) override { heard.push_back("init failed"); }
    void OnAdsAdLoaded(std::string_view u) override { heard.push_back("loaded " + std::string(u)); }
    void OnAdsFailedToLoad(std::string_view u, AdsLoadError e, std::string_view) override {
        heard.push_back("load failed " + std::string(u) + ": " + std::string(ToString(e)));
    }
    void OnAdsShowFailure(std::string_view u, AdsShowError e, std::string_view) override {
        heard.push_back("show failed " + std::string(u) + ": " + std::string(ToString(e)));
    }
    void OnAdsShowStart(std::string_view u) override { heard.push_back("start " + std::string(u)); }
    void OnAdsShowClick(std::string_view) override {}
    void OnAdsShowComplete(std::string_view u, AdsShowCompletionState s) override {
        heard.push_back("end " + std::string(u) + ": " + std::string(ToString(s)));
    }
};

// The settings are static and so shared by every service in the process. They are shortened before
// each test and put back to their defaults after it, so one test's timings or fill rate cannot
// reach the next.
class LocalAdServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalAdService::settings = LocalAdSettings{};
        LocalAdService::settings.initSeconds = 0.1;
        LocalAdService::settings.loadSeconds = 0.2;
        LocalAdService::settings.interstitialSeconds = 1;
        AdOverlayBuilder::Install();
        SceneManager::Register("Blank", [](Scene&) {});
        harness.Load("Blank");
    }
    void TearDown() override { LocalAdService::settings = LocalAdSettings{}; }
    // Runs frames until `n` more answers were heard (or a second passes).
    void Hear(std::size_t n) {
        // Counts from what was heard before this call, so an answer that has already arrived does
        // not satisfy the wait. Running out of frames is not reported here; the caller's next
        // expectation has to catch it.
        const std::size_t want = rec.heard.size() + n;
        harness.StepUntil([&] { return rec.heard.size() >= want; }, 50);
    }
    void Up() {
        ads.Initialize("1234567", false, &rec);
        Hear(1);
        ASSERT_TRUE(ads.isInitialized());
        // Dropping "init ok" lets the tests index their own answers from 0.
        rec.heard.clear();
    }

    SceneHarness harness = SceneHarness::Empty();
    LocalAdService ads;
    Recorder rec;
};

TEST_F(LocalAdServiceTest, GameIdentifierMustBeSevenDigits) {
    for (const char* bad : {"123456", "12345678", "12a4567", ""}) {
        SCOPED_TRACE(bad);
        LocalAdService fresh;
        Recorder r;
        fresh.Initialize(bad, false, &r);
        // 20 frames of 0.02 s are 0.4 s, well past the 0.1 s initialising delay. Comparing the
        // whole list also shows that the failure is reported just once.
        harness.Step(20);
        EXPECT_EQ(r.heard, std::vector<std::string>{"init failed"});
        EXPECT_FALSE(fresh.isInitialized());
    }
}

TEST_F(LocalAdServiceTest, AnswersArriveLaterNeverInsideTheCall) {
    ads.Initialize("1234567", false, &rec);
    EXPECT_TRUE(rec.heard.empty());
    ads.Load("rewardedVideo", &rec);
    harness.Step();
    // The refusal arrives on the next frame, ahead of "init ok", which still has most of its 0.1 s
    // to wait.
    EXPECT_EQ(rec.heard, std::vector<std::string>{"load failed rewardedVideo: not initialised"});
    Hear(1);
    EXPECT_EQ(rec.heard.back(), "init ok");
}

TEST_F(LocalAdServiceTest, ShowRefusals) {
    Up();
    ads.Show("rewardedVideo", &rec);
    Hear(1);
    EXPECT_EQ(rec.heard.back(), "show failed rewardedVideo: not ready");

    ads.Load("rewardedVideo", &rec);
    ads.Load("InterVideo", &rec);
    Hear(2);
    ads.Show("InterVideo", &rec);
    ads.Show("rewardedVideo", &rec);
    Hear(2);
    // Entry 0 is the "not ready" refusal and entries 1 and 2 are the two loads, so the answers to
    // these shows start at 3.
    EXPECT_EQ(rec.heard[3], "start InterVideo");
    EXPECT_EQ(rec.heard[4], "show failed rewardedVideo: already showing");
    Hear(1);
    EXPECT_EQ(rec.heard.back(), "end InterVideo: completed");
    EXPECT_FALSE(ads.IsLoaded("InterVideo")) << "a shown unit is used up";
    EXPECT_TRUE(ads.IsLoaded("rewardedVideo"));

    // The template is static too, so clearing it leaves the new service without an overlay. It is
    // installed again at the end of the test.
    LocalAdService::overlayTemplate = {};
    LocalAdService bare;
    Recorder r;
    bare.Initialize("1234567", false, &r);
    // 10 frames (0.2 s) cover the 0.1 s of initialising, and the 15 after the load (0.3 s) cover
    // its 0.2 s.
    harness.Step(10);
    bare.Load("InterVideo", &r);
    harness.Step(15);
    bare.Show("InterVideo", &r);
    harness.Step();
    EXPECT_EQ(r.heard.back(), "show failed InterVideo: internal error") << "no screen to show it on";
    AdOverlayBuilder::Install();
}

TEST_F(LocalAdServiceTest, ForgottenListenersHearNothingMore) {
    Up();
    ads.Load("rewardedVideo", &rec);
    // Recorder has several polymorphic bases, whose pointers can hold different addresses. The
    // cast to void gives the address of the whole object, one identity for all its listener roles.
    ads.Forget(dynamic_cast<const void*>(&rec));
    harness.Step(30);
    EXPECT_TRUE(rec.heard.empty());
    EXPECT_TRUE(ads.IsLoaded("rewardedVideo")) << "the load itself still happened";
}

TEST_F(LocalAdServiceTest, RepeatedLoadsOfOneUnitShareOneLoad) {
    Up();
    for (int i = 0; i < 5; ++i) ads.Load("rewardedVideo", &rec);
    Hear(1);
    // A few more frames give a second answer the chance to show up before the list is compared.
    harness.Step(5);
    EXPECT_EQ(rec.heard, std::vector<std::string>{"loaded rewardedVideo"});
}

TEST_F(LocalAdServiceTest, FillRateDecidesHowManyLoadsFindAnAd) {
    Up();
    LocalAdService::settings.fillRate = 0.5;
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        // Names differ because repeated loads of one unit would be answered once.
        ads.Load("u" + std::to_string(i), &rec);
    }
    harness.Step(20);
    for (auto& h : rec.heard) filled += h.rfind("loaded", 0) == 0;
    EXPECT_EQ(rec.heard.size(), 200u);
    // With independent draws at 0.5 the mean is 100 and the standard deviation about 7, so the
    // bounds lie roughly four deviations out and chance rarely breaks them.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

}  // namespace
}  // namespace vx
