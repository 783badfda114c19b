#include "platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/PlatformServices.h"

namespace vx {

// What the worker and the main thread share. The worker keeps its own reference, so an abandoned request's state
// lives until the worker lets go of it.
struct WebRequest::Shared {
    std::mutex mutex;
    CURLM* multi = nullptr;  // set while the worker runs the transfer; guarded by mutex
    std::atomic<bool> abort{false};
    std::atomic<bool> finished{false};
    // Set by the worker as the last thing it does: its thread can be joined without waiting.
    std::atomic<bool> exited{false};
    // Counted once among the workers shutdown had to leave running.
    bool reportedLeft = false;
    // Written by the worker before `finished`, read by the main thread after it.
    std::string error;
    long status = 0;
    std::string body;

    void Stop() {
        abort.store(true);
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

namespace {

std::atomic<int> runningWorkers{0};

// Every state a worker may still be using, so that shutdown can tell them all to stop, including abandoned ones.
// Never freed: the exit handler below still reads it.
std::mutex& RegistryMutex() {
    static auto* m = new std::mutex;
    return *m;
}
// A worker's thread and the state it works on; the thread is joined once the worker has let go.
struct Worker {
    std::shared_ptr<WebRequest::Shared> shared;
    std::thread thread;
};
std::vector<Worker>& Registry() {
    static auto* v = new std::vector<Worker>;
    return *v;
}

// Joins the workers that have ended (registry mutex held).
void ReapExited() {
    std::erase_if(Registry(), [](Worker& w) {
        if (!w.shared->exited.load()) return false;
        if (w.thread.joinable()) w.thread.join();
        return true;
    });
}

// How long the worker sleeps in one wait when nothing happens on its socket: the abort flag is seen within that
// time even when the wake-up signal cannot be delivered (no descriptor left for it).
constexpr int kPollSliceMs = 50;

// libcurl asks this during every transfer step; a set abort flag ends the transfer at once.
int AbortProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<WebRequest::Shared*>(user)->abort.load() ? 1 : 0;
}

// Requests whose result has not been handed back yet (main thread only).
std::vector<WebRequest*>& InFlight() {
    static auto* v = new std::vector<WebRequest*>;
    return *v;
}

void StopAtExit() { WebRequest::AbandonAll(std::chrono::milliseconds(500)); }

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Registered after libcurl's own set-up, so it runs before the TLS library tears itself down at exit:
        // workers are asked to stop while everything they use still exists.
        std::atexit(StopAtExit);
    });
}

class WebClient final : public PlatformServices::Client {
public:
    void Tick() override { WebRequest::PollAll(); }
    void OnEngineShutdown() override {
        // Nothing may be handed back to components of an engine that is gone.
        InFlight().clear();
        WebRequest::AbandonAll(std::chrono::milliseconds(250));
    }
};
WebClient webClient;

struct BodySink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        // Too large: libcurl stops with a write error.
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

void Work(std::shared_ptr<WebRequest::Shared> s, std::string url, WebRequestOptions o) {
    std::string error;
    long status = 0;
    std::string body;
    char detail[CURL_ERROR_SIZE] = {0};
    BodySink sink{&body, o.maxBodyBytes};

    CURL* easy = curl_easy_init();
    CURLM* multi = easy ? curl_multi_init() : nullptr;
    if (!easy || !multi) {
        error = "could not start a web request";
    } else {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vrellix");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, AbortProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, s.get());
#if LIBCURL_VERSION_NUM >= 0x075700
        // An abandoned name look-up is left to finish on its own instead of being waited for at clean-up: a
        // resolver stuck on a dead network must not hold the worker (and shutdown) for seconds.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        curl_multi_add_handle(multi, easy);
        {
            std::lock_guard lock(s->mutex);
            s->multi = multi;
        }
        CURLcode result = CURLE_OK;
        bool finished = false;
        while (!s->abort.load()) {
            int running = 0;
            const CURLMcode mc = curl_multi_perform(multi, &running);
            if (mc != CURLM_OK) {
                error = curl_multi_strerror(mc);
                break;
            }
            if (running == 0) {
                int queued = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
                    if (msg->msg == CURLMSG_DONE) result = msg->data.result;
                finished = true;
                break;
            }
            // Wakes early for socket activity and for Stop().
            curl_multi_poll(multi, nullptr, 0, kPollSliceMs, nullptr);
        }
        {
            std::lock_guard lock(s->mutex);
            s->multi = nullptr;
        }
        if (s->abort.load() && !finished) {
            error = "abandoned";
        } else if (finished && result != CURLE_OK) {
            error = detail[0] ? detail : curl_easy_strerror(result);
            if (result == CURLE_WRITE_ERROR && sink.overflow) error = "response too large";
        } else if (finished) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 400) error = "HTTP " + std::to_string(status);
        }
        curl_multi_remove_handle(multi, easy);
    }
    if (multi) curl_multi_cleanup(multi);
    if (easy) curl_easy_cleanup(easy);

    s->error = std::move(error);
    s->status = status;
    s->body = std::move(body);
    s->finished.store(true, std::memory_order_release);
    runningWorkers.fetch_sub(1);
    s->exited.store(true);
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    std::unique_ptr<WebRequest> r(new WebRequest);
    r->address = url;
    r->shared = std::make_shared<Shared>();
    PlatformServices::Attach(webClient);
    InFlight().push_back(r.get());
    if (!Application::IsWebAddress(url)) {
        // Finishes like any other request, in the next hand-back, so callers have a single path.
        r->shared->error = "not an http or https address";
        r->shared->finished.store(true);
        return r;
    }
    InitCurlOnce();
    std::lock_guard lock(RegistryMutex());
    ReapExited();
    runningWorkers.fetch_add(1);
    try {
        Registry().push_back({r->shared, std::thread(Work, r->shared, std::move(url), options)});
    } catch (const std::system_error& e) {
        runningWorkers.fetch_sub(1);
        r->shared->error = std::string("could not start a worker: ") + e.what();
        r->shared->finished.store(true);
    }
    return r;
}

WebRequest::~WebRequest() {
    std::erase(InFlight(), this);
    if (shared && !shared->finished.load()) shared->Stop();
}

void WebRequest::Finish() {
    done = true;
    errorText = std::move(shared->error);
    status = shared->status;
    body = std::move(shared->body);
}

void WebRequest::PollAll() {
    auto& list = InFlight();
    // One at a time: a completion may destroy other requests or start new ones.
    for (;;) {
        auto it = std::find_if(list.begin(), list.end(),
                               [](WebRequest* r) { return r->shared->finished.load(std::memory_order_acquire); });
        if (it == list.end()) return;
        WebRequest* r = *it;
        list.erase(it);
        r->Finish();
        if (!r->errorText.empty()) Log::Debug("Web request to {} failed: {}", r->address, r->errorText);
        if (r->onComplete) {
            auto callback = std::move(r->onComplete);
            callback(*r);
        }
    }
}

int WebRequest::AbandonAll(std::chrono::milliseconds grace) {
    std::lock_guard lock(RegistryMutex());
    auto& reg = Registry();
    for (Worker& w : reg) w.shared->Stop();
    // A stopped worker lets go within one poll slice; each is joined as it ends, so none is still inside libcurl
    // (or the TLS library) when the process goes on to tear those down.
    const auto until = std::chrono::steady_clock::now() + grace;
    for (;;) {
        ReapExited();
        if (reg.empty() || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Workers still running after the grace are left to end by themselves; each is reported once, however many
    // shutdowns (the engine's, then the process's) find it.
    int left = 0, unreported = 0;
    for (Worker& w : reg) {
        ++left;
        if (!w.shared->reportedLeft) ++unreported;
        w.shared->reportedLeft = true;
    }
    if (unreported > 0)
        Log::Warn("{} web request(s) still running at shutdown were left to end by themselves", unreported);
    return left;
}

int WebRequest::RunningWorkers() { return runningWorkers.load(); }

}  // namespace vx
