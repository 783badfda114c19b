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
// There is one probe at a time: a check started while a probe of the same address is in flight waits for that
// probe's answer, and a check started within `kReuseSeconds` of an answer takes that answer, so that a fast run of
// scene loads (a race restarted again and again) does not pile up requests. A probe outlives the scene that started
// it (the next scene takes its answer) and is cancelled when the engine shuts down.
//
// A scene component starts it when its scene starts, and it lives as long as that component's routines:
//     ConnectivityCheck::Start(*this, [this](bool ok) { internetConnected = ok; });
class ConnectivityCheck {
public:
    static constexpr double kReuseSeconds = 5;
    // How long an answer is reused (seconds of wall time); tests set it.
    static inline double reuseSeconds = kReuseSeconds;

    // The routine: takes the answer of the probe of `url` (starting one when none is in flight or fresh), and calls
    // `action` with true when that request finished without an error. Stopping the routine only stops the waiting;
    // `action` is then never called.
    static Routine CheckInternetConnection(std::string url, std::function<void(bool)> action);
    // The same with the build settings' probe address.
    static Routine CheckInternetConnection(std::function<void(bool)> action);
    // Starts the check as a routine of `owner`.
    static Coroutine Start(Behaviour& owner, std::function<void(bool)> action);

    // The probe address of this build (empty when the build settings cannot be read).
    static std::string ProbeAddress();
};

}  // namespace vx
