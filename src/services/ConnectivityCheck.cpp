/*
 * Asks the probe address for an answer and reduces it to a yes or no for the caller. Start runs
 * the routine on the owner, which polls the request until it is done and then calls the action
 * once.
 */
#include "services/ConnectivityCheck.h"

#include <exception>

#include "engine/Log.h"
#include "platform/WebRequest.h"
#include "services/GameData.h"

namespace vx {

std::string ConnectivityCheck::ProbeAddress() {
    try {
        return GameData::Get().build.probeAddress;
    } catch (const std::exception& e) {
        Log::Error("Connectivity: no build settings ({}); the check reports no connection", e.what());
        return {};
    }
}

Routine ConnectivityCheck::CheckInternetConnection(std::string url, std::function<void(bool)> action) {
    // Owned by this routine: if the routine is stopped with its scene, the request is abandoned with it.
    std::unique_ptr<WebRequest> request = WebRequest::Get(std::move(url));
    // The lambda borrows a plain pointer; the routine's frame keeps the request alive across the
    // wait.
    WebRequest* r = request.get();
    co_await WaitUntil{[r] { return r->isDone(); }};
    const bool ok = r->error().empty();
    if (!ok) Log::Info("Connectivity: no connection ({})", r->error());
    if (action) action(ok);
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
