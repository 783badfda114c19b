// The connectivity check against servers the test runs itself on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "platform/TestHttpServer.h"
#include "platform/WebRequest.h"
#include "services/ConnectivityCheck.h"
#include "services/GameData.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

using test::TestHttpServer;
using Clock = std::chrono::steady_clock;

// A scene component that runs the check the way the menus and the run controller do.
struct Prober : Behaviour {
    // Has to be filled in after AddComponent and before the first frame, when Start reads it.
    std::string url;
    bool internetConnected = false;
    // Empty means no answer yet, which a plain bool could not tell from an answer of false.
    std::optional<bool> answer;
    std::thread::id answeredOn;
    void Start() override {
        StartCoroutine(ConnectivityCheck::CheckInternetConnection(url, [this](bool ok) {
            internetConnected = ok;
            answer = ok;
            answeredOn = std::this_thread::get_id();
        }));
    }
};

// Steps frames (each instant in wall time) until the predicate holds or `seconds` of wall time pass.
template <class F>
bool StepUntilWall(SceneHarness& h, F&& done, double seconds) {
    // The request runs on a worker in real time, so the limit is wall time; a frame count could
    // run out too soon. The predicate is tested before the limit, so a condition already met
    // passes at once.
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until) return false;
        h.Step();
        // The pause gives the worker and the server time to run between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ConnectivityTest : public ::testing::Test {
protected:
    Prober& Probe(const std::string& url) {
        SceneManager::Register("Blank", [](Scene&) {});
        // Each call loads the scene afresh, which removes the previous prober; a reference from an
        // earlier call must not be used after this.
        harness.Load("Blank");
        auto& p = GameObject::Create("Prober").AddComponent<Prober>();
        p.url = url;
        return p;
    }
    SceneHarness harness = SceneHarness::Empty();
};

struct ProbeCase {
    const char* name;
    int status;  // what the local server answers; 0: nothing listens
    bool connected;
};

TEST_F(ConnectivityTest, ResultFollowsWhetherTheRequestFinishedWithoutAnError) {
    const ProbeCase cases[] = {
        {"server answers 200", 200, true},  {"server answers 204", 204, true}, {"server answers 404", 404, false},
        {"server answers 503", 503, false}, {"closed port", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TestHttpServer> server;
        std::string url;
        if (c.status) {
            // The server answers only when released, so that "no answer yet" is seen for certain first.
            server.emplace(c.status, TestHttpServer::Mode::AnswerWhenReleased);
            url = server->url();
        } else {
            url = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/probe";
        }
        Prober& p = Probe(url);
        if (server) {
            ASSERT_TRUE(StepUntilWall(
                harness, [&] { return server->requests.load() == 1; }, 5));
            harness.Step(3);
            EXPECT_FALSE(p.internetConnected) << "false until the answer comes";
            EXPECT_FALSE(p.answer.has_value());
            server->Release();
        }
        ASSERT_TRUE(StepUntilWall(
            harness, [&] { return p.answer.has_value(); }, 10));
        EXPECT_EQ(p.internetConnected, c.connected);
        EXPECT_EQ(p.answeredOn, std::this_thread::get_id()) << "handed back on the main thread";
        if (server) {
            EXPECT_EQ(server->requests.load(), 1);
            EXPECT_EQ(server->firstRequestLine, "GET /probe HTTP/1.1");
        }
    }
}

TEST_F(ConnectivityTest, NonWebAddressesAreRefusedWithoutARequest) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", ""}) {
        SCOPED_TRACE(url);
        Prober& p = Probe(url);
        // A refused address still gets an answer, so a caller is not left waiting.
        ASSERT_TRUE(StepUntilWall(
            harness, [&] { return p.answer.has_value(); }, 2));
        EXPECT_FALSE(p.internetConnected);
    }
    EXPECT_EQ(WebRequest::RunningWorkers(), 0);
}

TEST_F(ConnectivityTest, TheBuildsProbeAddressIsWhatIsRequested) {
    EXPECT_EQ(ConnectivityCheck::ProbeAddress(), GameData::Get().build.probeAddress);
}

TEST_F(ConnectivityTest, AStuckServerHoldsNeitherTheFramesNorTheSceneChange) {
    TestHttpServer server(200, TestHttpServer::Mode::Hold);
    Prober& p = Probe(server.url());
    ASSERT_TRUE(StepUntilWall(
        harness, [&] { return server.requests.load() == 1; }, 5));
    const auto t0 = Clock::now();
    harness.Step(100);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1)) << "frames go on while the request waits";
    EXPECT_FALSE(p.answer.has_value());
    harness.Load("Blank");
    harness.Step();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1)) << "the scene change does not wait for the request";
}

// A fast run of scene loads against a server that never answers (a captive portal, a dead network): every scene
// waits for the one probe in flight instead of starting its own.
TEST_F(ConnectivityTest, SceneLoadsShareTheProbeInFlight) {
    TestHttpServer server(200, TestHttpServer::Mode::Hold);
    Probe(server.url());
    ASSERT_TRUE(StepUntilWall(
        harness, [&] { return server.requests.load() == 1; }, 5));
    for (int i = 0; i < 40; ++i) {
        Probe(server.url());
        harness.Step(2);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.connections.load(), 1);
    EXPECT_EQ(WebRequest::RunningWorkers(), 1);
}

TEST_F(ConnectivityTest, ALaterSceneTakesTheAnswerOfTheProbeInFlightOrJustAnswered) {
    TestHttpServer server(200, TestHttpServer::Mode::AnswerWhenReleased);
    Probe(server.url());
    ASSERT_TRUE(StepUntilWall(
        harness, [&] { return server.requests.load() == 1; }, 5));
    // The scene that started the probe is gone; the next one waits for the same request.
    Prober& waiting = Probe(server.url());
    harness.Step(3);
    EXPECT_FALSE(waiting.answer.has_value());
    server.Release();
    ASSERT_TRUE(StepUntilWall(
        harness, [&] { return waiting.answer.has_value(); }, 5));
    EXPECT_TRUE(waiting.internetConnected);

    // Just answered: the answer is taken without a request (the one-shot server could not answer another).
    Prober& next = Probe(server.url());
    ASSERT_TRUE(StepUntilWall(
        harness, [&] { return next.answer.has_value(); }, 1));
    EXPECT_TRUE(next.internetConnected);
    EXPECT_EQ(server.requests.load(), 1);
    EXPECT_EQ(WebRequest::RunningWorkers(), 0);

    // Once the answer is older than its lifetime, a scene probes again.
    ConnectivityCheck::reuseSeconds = 0;
    Prober& later = Probe(server.url());
    harness.Step(3);
    ConnectivityCheck::reuseSeconds = ConnectivityCheck::kReuseSeconds;
    EXPECT_FALSE(later.answer.has_value());
    EXPECT_EQ(WebRequest::RunningWorkers(), 1);
}

TEST(ConnectivityShutdown, EngineShutdownWithARequestInFlightDoesNotHang) {
    TestHttpServer server(200, TestHttpServer::Mode::Hold);
    // Held by pointer so that the engine can be torn down in mid-test while the server, declared
    // first, is still holding the request.
    std::unique_ptr<SceneHarness> h(new SceneHarness(SceneHarness::Empty()));
    SceneManager::Register("Blank", [](Scene&) {});
    h->Load("Blank");
    auto& p = GameObject::Create("Prober").AddComponent<Prober>();
    p.url = server.url();
    ASSERT_TRUE(StepUntilWall(
        *h, [&] { return server.requests.load() == 1; }, 5));
    ASSERT_EQ(WebRequest::RunningWorkers(), 1);

    const auto t0 = Clock::now();
    h.reset();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    // Read directly after the reset, without the polling of WorkersGone, so shutdown itself must
    // have seen the worker off.
    EXPECT_EQ(WebRequest::RunningWorkers(), 0) << "the worker was told to stop, not waited out";

    // A new engine hears nothing of the old request.
    SceneHarness next = SceneHarness::Empty();
    // The old prober is gone by now; ten frames give a late answer the chance to surface.
    next.Step(10);
}

}  // namespace
}  // namespace vx
