#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vx {

struct WebRequestOptions {
    double connectTimeoutSeconds = 15;
    // A safety net, not a rule of the game: a server that accepts and never answers must not keep a worker
    // thread (and its socket) for the rest of the session.
    double timeoutSeconds = 60;
    std::size_t maxBodyBytes = 1 << 20;
};

// One plain HTTP(S) GET, run by libcurl on a worker thread of its own. The result is handed back on the main
// thread, in the frame the platform pump sees it finished: only then does isDone() turn true and onComplete run.
// Destroying the request before that abandons it: the worker is told to stop and nothing is called back.
class WebRequest {
public:
    // Starts at once. Only http and https addresses are requested; anything else finishes with an error.
    static std::unique_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return address; }
    bool isDone() const { return done; }
    // Empty when the request finished without an error; otherwise what went wrong (transport errors, and
    // HTTP status 400 and above).
    const std::string& error() const { return errorText; }
    long responseCode() const { return status; }
    const std::string& text() const { return body; }

    // Main thread, once, when the result is handed back. May destroy the request.
    std::function<void(WebRequest&)> onComplete;

    // Tells every running worker to stop and joins each as it lets go (a stopped worker ends within a few
    // hundredths of a second), waiting at most `grace`; any still running after that are left to end by
    // themselves within their timeouts, and logged once. Returns how many were still running.
    static int AbandonAll(std::chrono::milliseconds grace);
    static int RunningWorkers();
    // Hands finished results back; the platform pump calls it every frame.
    static void PollAll();

    struct Shared;

private:
    WebRequest() = default;
    void Finish();

    std::string address;
    std::shared_ptr<Shared> shared;
    bool done = false;
    std::string errorText;
    long status = 0;
    std::string body;
};

}  // namespace vx
