#pragma once
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace vx {

// Whether the network is reachable: one plain GET to the build's probe address. The request runs off the main
// thread; the answer comes back on it. There is no time limit of the check's own (the transfer has its safety
// timeouts), and the game never waits for it: callers keep `internetConnected` false until the answer.
//
// A scene component starts it when its scene starts, and it lives as long as that component's routines:
//     ConnectivityCheck::Start(*this, [this](bool ok) { internetConnected = ok; });
class ConnectivityCheck {
public:
    // The routine: requests `url` once, waits until the request has finished, and calls `action` with true when it
    // finished without an error. Stopping the routine abandons the request; `action` is then never called.
    static Routine CheckInternetConnection(std::string url, std::function<void(bool)> action);
    // The same with the build settings' probe address.
    static Routine CheckInternetConnection(std::function<void(bool)> action);
    // Starts the check as a routine of `owner`.
    static Coroutine Start(Behaviour& owner, std::function<void(bool)> action);

    // The probe address of this build (empty when the build settings cannot be read).
    static std::string ProbeAddress();
};

}  // namespace vx
