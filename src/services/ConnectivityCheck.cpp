#include "services/ConnectivityCheck.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "engine/Log.h"
#include "platform/PlatformServices.h"
#include "platform/WebRequest.h"
#include "services/GameData.h"

namespace vx {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The probe of one address: its request while in flight, then its answer.
struct Probe {
    std::string url;
    std::unique_ptr<WebRequest> request;
    std::optional<bool> answer;
    SteadyClock::time_point answeredAt;
};

// The last probe; dropped (and its request cancelled) when the engine shuts down, so that a new engine never
// waits for a request the old one's shutdown abandoned.
class Probes final : public PlatformServices::Client {
public:
    std::shared_ptr<Probe> last;

    void Tick() override {}
    void OnEngineShutdown() override { last.reset(); }
};

Probes& TheProbes() {
    static auto* probes = new Probes;
    return *probes;
}

std::shared_ptr<Probe> ProbeOf(std::string url) {
    Probes& probes = TheProbes();
    const std::shared_ptr<Probe>& last = probes.last;
    if (last && last->url == url) {
        const bool fresh =
            last->answer && std::chrono::duration<double>(SteadyClock::now() - last->answeredAt).count() <
                                ConnectivityCheck::reuseSeconds;
        if (!last->answer || fresh) return last;
    }
    PlatformServices::Attach(probes);
    auto probe = std::make_shared<Probe>();
    probe->url = url;
    probe->request = WebRequest::Get(std::move(url));
    // The request belongs to the probe, so this raw pointer never outlives it.
    Probe* p = probe.get();
    probe->request->onComplete = [p](WebRequest& r) {
        p->answer = r.error().empty();
        p->answeredAt = SteadyClock::now();
        if (!*p->answer) Log::Info("Connectivity: no connection ({})", r.error());
    };
    probes.last = probe;
    return probe;
}

}  // namespace

std::string ConnectivityCheck::ProbeAddress() {
    try {
        return GameData::Get().build.probeAddress;
    } catch (const std::exception& e) {
        Log::Error("Connectivity: no build settings ({}); the check reports no connection", e.what());
        return {};
    }
}

Routine ConnectivityCheck::CheckInternetConnection(std::string url, std::function<void(bool)> action) {
    // Held by this routine as well: an answer reached before an engine shutdown is still read here. The predicate
    // captures a plain pointer: GCC 12 was seen to destroy this awaited temporary twice (a shared_ptr capture
    // crashed), which only a trivially destructible capture survives.
    std::shared_ptr<Probe> probe = ProbeOf(std::move(url));
    const Probe* p = probe.get();
    co_await WaitUntil{[p] { return p->answer.has_value(); }};
    if (action) action(*probe->answer);
}

// Not a coroutine itself: the address is read at the call, and the other overload's routine is
// returned.
Routine ConnectivityCheck::CheckInternetConnection(std::function<void(bool)> action) {
    return CheckInternetConnection(ProbeAddress(), std::move(action));
}

Coroutine ConnectivityCheck::Start(Behaviour& owner, std::function<void(bool)> action) {
    return owner.StartCoroutine(CheckInternetConnection(std::move(action)));
}

}  // namespace vx
