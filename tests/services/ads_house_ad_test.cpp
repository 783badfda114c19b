// The controller on the local house-ad network: real overlay, real-time countdown, frozen game.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/AdOverlay.h"
#include "platform/Advertisement.h"
#include "platform/LocalAdService.h"
#include "services/AdsController.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

class HouseAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The null service brings back the local one, and its timings are set before the
        // controller is created, since creation starts initialisation. With 0.1 s to initialise
        // and 0.5 s to load, a video is ready after roughly 0.6 s.
        Advertisement::SetService(nullptr);
        LocalAdService::settings = LocalAdSettings{};
        LocalAdService::settings.initSeconds = 0.1;
        LocalAdService::settings.loadSeconds = 0.5;
        LocalAdService::settings.rewardedSeconds = 3;
        LocalAdService::settings.interstitialSeconds = 2;
        SceneManager::Register("Blank", [](Scene&) {});
        SceneManager::Register("Other", [](Scene&) {
            // A scene with a full-size button of its own under the ad.
            auto& canvas = GameObject::Create("OtherCanvas");
            canvas.AddComponent<Canvas>();
            auto& b = GameObject::Create("OtherSceneButton", &canvas.transform());
            b.AddComponent<RectTransform>().StretchToParent();
            b.AddComponent<Image>();
            b.AddComponent<Button>().onClick.AddListener([] { ++otherClicks; });
        });
        harness.Load("Blank");
        ads = &GameObject::Create("AdsController").AddComponent<AdsController>();
    }
    void TearDown() override {
        // Time scale and ad settings are global; a test that froze the game would otherwise pass
        // that on to the next.
        Time::timeScale = 1;
        LocalAdService::settings = LocalAdSettings{};
    }
    LocalAdService& service() { return dynamic_cast<LocalAdService&>(Advertisement::Service()); }
    bool PanelShown() {
        GameObject* p = harness.TryFind("AdPanel");
        return p && p->activeInHierarchy();
    }
    // Frames of 0.02 s for that many seconds.
    static int Frames(double seconds) { return static_cast<int>(seconds / 0.02 + 0.5); }

    SceneHarness harness = SceneHarness::Empty();
    AdsController* ads = nullptr;
    static inline int otherClicks = 0;
};

TEST_F(HouseAdTest, LoadingTakesAMomentThenTheVideoIsReady) {
    harness.Step(Frames(0.5));
    EXPECT_FALSE(ads->IsReady()) << "initialisation and loading take real time";
    ASSERT_TRUE(harness.StepUntil([&] { return ads->IsReady(); }, Frames(1)));
    // The interstitial is asked for second yet is loaded by now, so the two loads overlap instead
    // of queueing.
    EXPECT_TRUE(service().IsLoaded("InterVideo"));
}

TEST_F(HouseAdTest, ClosingEarlyPaysNothingAndLeavesTheOfferAsItWas) {
    ASSERT_TRUE(harness.StepUntil([&] { return ads->IsReady(); }, 200));
    Time::timeScale = 0;  // the finish panel freezes the game
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    harness.Step(Frames(1));
    ASSERT_TRUE(PanelShown());
    const int loadsBefore = service().loadRequests;
    harness.Tap("AdCloseButton");
    // Five seconds outlast the whole 3 s video, so a payment still pending after the close would
    // show up.
    harness.Step(Frames(5));
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(ads->IsReady()) << "a skip leaves rewardedIsReady unchanged";
    EXPECT_EQ(service().loadRequests, loadsBefore) << "a skip triggers no reload";

    // The unit was used up, so offering it again fails to show, which reloads both units; nothing is paid.
    ads->ShowRewardedVideo([&] { ++paid; });
    harness.Step(2);
    EXPECT_FALSE(PanelShown());
    // One failed show asks for the rewarded and the interstitial unit, hence two more requests.
    EXPECT_EQ(service().loadRequests, loadsBefore + 2);
    ASSERT_TRUE(harness.StepUntil([&] { return service().IsLoaded("rewardedVideo"); }, Frames(1)));
    EXPECT_EQ(paid, 0);
}

TEST_F(HouseAdTest, WatchedToTheEndPaysOnceInRealTimeWhileFrozen) {
    ASSERT_TRUE(harness.StepUntil([&] { return ads->IsReady(); }, 200));
    Time::timeScale = 0;
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    harness.Step(Frames(2.5));
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(paid, 0) << "a 3 s video has not ended at 2.5 s";
    // The countdown reads "1", not "0", for the half second that remains of the 3 s.
    EXPECT_EQ(harness.Find("AdCountdownText").GetComponent<Text>()->text(), "1");
    ASSERT_TRUE(harness.StepUntil([&] { return paid > 0; }, Frames(1)));
    EXPECT_FALSE(ads->IsReady());
    // Payment cleared the ready flag; two seconds are well over the 0.5 s load, so the flag is
    // back and a second payment would have had time to appear.
    harness.Step(Frames(2));
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ads->IsReady()) << "both units are loaded again after a paid video";
}

TEST_F(HouseAdTest, TheOverlayCoversTheSceneAndOutlivesASceneLoad) {
    ASSERT_TRUE(harness.StepUntil([&] { return ads->IsReady(); }, 200));
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    harness.Step();
    harness.Load("Other");
    harness.Step();
    ASSERT_TRUE(harness.TryFind("OtherSceneButton"));
    ASSERT_TRUE(PanelShown());
    // The counter outlives each test, so it is cleared before the taps are counted.
    otherClicks = 0;
    EXPECT_FALSE(EventSystem::Tap("OtherSceneButton")) << "the ad takes the taps";
    harness.Step();
    EXPECT_EQ(otherClicks, 0);
    // The payment still arrives although the scene that was active when the video was requested is
    // gone.
    ASSERT_TRUE(harness.StepUntil([&] { return paid == 1; }, Frames(4)));
    harness.Step(2);
    EXPECT_TRUE(EventSystem::Tap("OtherSceneButton")) << "and gives them back when it ends";
    harness.Step();
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(HouseAdTest, InterstitialPaysNothingAndIsNotReloadedByItsOwnEnd) {
    ASSERT_TRUE(harness.StepUntil([&] { return ads->IsReady(); }, 200));
    int paid = 0;
    // An action is planted directly so that a payment by the interstitial's end would be noticed.
    ads->successCallback = [&] { ++paid; };
    const int loadsBefore = service().loadRequests;
    ads->ShowInterstitial();
    harness.Step(Frames(1));
    ASSERT_TRUE(PanelShown());
    // One second plus two passes the 2 s length, so the ad has ended; its unit is used up and
    // stays unloaded because no reload follows.
    harness.Step(Frames(2));
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(service().loadRequests, loadsBefore);
    EXPECT_FALSE(service().IsLoaded("InterVideo"));
}

TEST_F(HouseAdTest, NoFillKeepsRetryingWithoutPilingUpLoads) {
    // No frame has run yet, so this takes effect before the first load can finish.
    LocalAdService::settings.fillRate = 0;
    harness.Step(Frames(10));
    EXPECT_FALSE(ads->IsReady());
    // Every failure asks for both units again at once, so loads keep coming, one per unit at a time.
    EXPECT_GT(service().loadRequests, 20);
    EXPECT_TRUE(service().IsLoading("rewardedVideo"));
    EXPECT_TRUE(service().IsLoading("InterVideo"));
    int paid = 0;
    ads->ShowRewardedVideo([&] { ++paid; });
    harness.Step(Frames(5));
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(PanelShown());
}

}  // namespace
}  // namespace vx
