// The browser's web requests: the page's fetch() runs the GET (web/library.js) and calls back into vx_fetch_done
// on the main thread; the result is handed back in the platform pump's next frame, as on the desktop.
#include "platform/WebRequest.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/PlatformServices.h"

extern "C" {
// web/library.js
void vx_web_fetch(int id, const char* url, int timeoutMs, int maxBytes);
void vx_web_fetch_abort(int id);
}

namespace vx {

struct WebRequest::Shared {
    int id = 0;
    bool finished = false;
    std::string error;
    long status = 0;
    std::string body;
};

namespace {

int nextId = 1;

// Requests whose result has not been handed back yet, and the fetches still running, by id.
std::vector<WebRequest*>& InFlight() {
    static auto* v = new std::vector<WebRequest*>;
    return *v;
}
std::vector<std::shared_ptr<WebRequest::Shared>>& Running() {
    static auto* v = new std::vector<std::shared_ptr<WebRequest::Shared>>;
    return *v;
}

class WebClient final : public PlatformServices::Client {
public:
    void Tick() override { WebRequest::PollAll(); }
    void OnEngineShutdown() override {
        InFlight().clear();
        WebRequest::AbandonAll(std::chrono::milliseconds(0));
    }
};
WebClient webClient;

}  // namespace

}  // namespace vx

// Called by the page when a fetch ends; `error` is null on success. The body is the page's to free.
extern "C" EMSCRIPTEN_KEEPALIVE void vx_fetch_done(int id, int status, const char* body, int length,
                                                   const char* error) {
    using namespace vx;
    auto& running = Running();
    auto it = std::find_if(running.begin(), running.end(), [id](auto& s) { return s->id == id; });
    if (it == running.end()) return;
    auto s = *it;
    running.erase(it);
    s->status = status;
    if (error) {
        s->error = error;
    } else {
        s->body.assign(body ? body : "", body ? static_cast<std::size_t>(length) : 0);
        if (status >= 400) s->error = "HTTP " + std::to_string(status);
    }
    s->finished = true;
}

namespace vx {

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    std::unique_ptr<WebRequest> r(new WebRequest);
    r->address = url;
    r->shared = std::make_shared<Shared>();
    PlatformServices::Attach(webClient);
    InFlight().push_back(r.get());
    if (!Application::IsWebAddress(url)) {
        r->shared->error = "not an http or https address";
        r->shared->finished = true;
        return r;
    }
    r->shared->id = nextId++;
    Running().push_back(r->shared);
    // The browser has no separate connect timeout: the whole request gets the longer of the two.
    const double seconds = std::max(options.connectTimeoutSeconds, options.timeoutSeconds);
    vx_web_fetch(r->shared->id, url.c_str(), static_cast<int>(seconds * 1000),
                 static_cast<int>(std::min<std::size_t>(options.maxBodyBytes, 1u << 30)));
    return r;
}

WebRequest::~WebRequest() {
    std::erase(InFlight(), this);
    if (shared && !shared->finished && shared->id) {
        vx_web_fetch_abort(shared->id);
        std::erase(Running(), shared);
    }
}

void WebRequest::Finish() {
    done = true;
    errorText = std::move(shared->error);
    status = shared->status;
    body = std::move(shared->body);
}

void WebRequest::PollAll() {
    auto& list = InFlight();
    for (;;) {
        auto it = std::find_if(list.begin(), list.end(), [](WebRequest* r) { return r->shared->finished; });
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

int WebRequest::AbandonAll(std::chrono::milliseconds) {
    // The page stops its fetches at once: nothing is left running.
    for (auto& s : Running()) vx_web_fetch_abort(s->id);
    Running().clear();
    return 0;
}

int WebRequest::RunningWorkers() { return static_cast<int>(Running().size()); }

}  // namespace vx
