// Web requests: what comes back, when, and what happens to requests nobody waits for any more.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/TestHttpServer.h"
#include "platform/WebRequest.h"
#include "support/LogCapture.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

using test::TestHttpServer;

// Measures real time rather than frames, because the server answers from its own thread at its own
// pace. The short sleep gives that thread room to run between frames. Returns false once the
// deadline has passed with the condition still unmet.
bool StepUntilWall(SceneHarness& h, const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(WebRequest, BodyAndStatusComeBackInOneHandBack) {
    SceneHarness h = SceneHarness::Empty();
    TestHttpServer server(200);
    auto r = WebRequest::Get(server.url("/hello"));
    int completions = 0;
    r->onComplete = [&](WebRequest& done) {
        ++completions;
        EXPECT_TRUE(done.isDone());
    };
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(StepUntilWall(
        h, [&] { return r->isDone(); }, 5));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "ok");
    // Further frames would expose a second completion call.
    h.Step(5);
    EXPECT_EQ(completions, 1);
}

TEST(WebRequest, AnOversizedAnswerIsAnError) {
    SceneHarness h = SceneHarness::Empty();
    TestHttpServer server(200);
    // The server's body is "ok", two bytes against a limit of one.
    auto r = WebRequest::Get(server.url(), {.maxBodyBytes = 1});
    ASSERT_TRUE(StepUntilWall(
        h, [&] { return r->isDone(); }, 5));
    EXPECT_EQ(r->error(), "response too large");
}

TEST(WebRequest, ADroppedRequestIsNeverCalledBack) {
    SceneHarness h = SceneHarness::Empty();
    TestHttpServer server(200, TestHttpServer::Mode::Hold);
    bool called = false;
    auto r = WebRequest::Get(server.url());
    r->onComplete = [&](WebRequest&) { called = true; };
    // Waiting until the server has read the request makes sure it is dropped in mid-flight, not
    // before it was sent.
    ASSERT_TRUE(StepUntilWall(
        h, [&] { return server.requests.load() == 1; }, 5));
    r.reset();
    // The server holds the connection open without answering, so the worker can end within this
    // second only if dropping the request stops it.
    EXPECT_TRUE(StepUntilWall(
        h, [] { return WebRequest::RunningWorkers() == 0; }, 1));
    h.Step(5);
    EXPECT_FALSE(called);
}

// Shutdown with many requests stuck on a server that never answers: each worker is stopped and joined at once, so
// none is left inside libcurl while the process tears the TLS library down.
TEST(WebRequest, ShutdownJoinsEveryStuckWorkerAtOnce) {
    SceneHarness h = SceneHarness::Empty();
    TestHttpServer server(200, TestHttpServer::Mode::Hold);
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 20; ++i) requests.push_back(WebRequest::Get(server.url()));
    ASSERT_TRUE(StepUntilWall(
        h, [&] { return server.connections.load() == 20; }, 5));
    // Requests nobody waits for any more are stopped too.
    requests.resize(10);
    test::LogCapture log;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WebRequest::AbandonAll(std::chrono::milliseconds(1000)), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
    EXPECT_EQ(WebRequest::RunningWorkers(), 0);
    EXPECT_FALSE(log.Has("still running"));
}

// The engine's shutdown and then the process's exit both look for workers; one left running is reported once.
TEST(WebRequest, AWorkerLeftRunningIsReportedOnce) {
    SceneHarness h = SceneHarness::Empty();
    TestHttpServer server(200, TestHttpServer::Mode::Hold);
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 20; ++i) requests.push_back(WebRequest::Get(server.url()));
    ASSERT_TRUE(StepUntilWall(
        h, [&] { return server.connections.load() == 20; }, 5));
    test::LogCapture log;
    // No grace at all: some of the workers have had no time to wake up and let go.
    const int left = WebRequest::AbandonAll(std::chrono::milliseconds(0));
    WebRequest::AbandonAll(std::chrono::milliseconds(0));
    WebRequest::AbandonAll(std::chrono::milliseconds(1000));
    // Whether any was left depends on the threads' timing; either way the line comes at most once, and only then.
    EXPECT_EQ(log.Count("still running"), left > 0 ? 1 : 0) << left << " left";
    EXPECT_EQ(WebRequest::RunningWorkers(), 0);
}

}  // namespace
}  // namespace vx
