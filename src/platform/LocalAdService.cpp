/*
 * Plays the part of an ad network using timers: Initialize and Load record when they fall due, and
 * Tick turns what is due into state changes and listener calls. A unit has to be initialised for,
 * then loaded, then shown, and Show uses the load up. Listener calls pass through one queue, which
 * Tick empties last, so a result reached in a Tick is also delivered in it. Listeners are held as
 * raw pointers, and each queued call carries its owner's address so that Forget can withdraw it.
 */
#include "platform/LocalAdService.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/AdOverlay.h"

namespace vx {

namespace {
template <class T>
const void* OwnerOf(T* listener) {
    // Casting to void through dynamic_cast gives the address of the complete object, so one object
    // that listens through several interfaces has a single owner address. Forget compares against
    // that same address.
    return listener ? dynamic_cast<const void*>(listener) : nullptr;
}

bool IsGameId(std::string_view id) {
    // "1234567" passes; "123456" fails on length and "12345a7" on the letter.
    return id.size() == 7 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

LocalAdService::~LocalAdService() {
    PlatformServices::Detach(*this);
    // The overlay can outlive the service, and its onDestroyed handler holds this service's
    // pointer.
    if (screen) screen->onDestroyed = nullptr;
}

void LocalAdService::Initialize(std::string_view gameId, bool testMode, IAdsInitializationListener* listener) {
    PlatformServices::Attach(*this);
    if (initState != InitState::None) {
        // Already initialised or on its way: a real network ignores the second call; a listener still hears back.
        if (listener && initState == InitState::Done)
            Enqueue(OwnerOf(listener), [listener] { listener->OnInitializationComplete(); });
        else if (listener && !initListener)
            initListener = listener;
        return;
    }
    // A rejected identifier leaves initState at None, so a later call with a good one still starts
    // normally.
    if (!IsGameId(gameId)) {
        Log::Error("Ads: game identifier '{}' is not seven decimal digits; ads stay off", gameId);
        if (listener)
            Enqueue(OwnerOf(listener), [listener] {
                listener->OnInitializationFailed(AdsInitializationError::InvalidArgument,
                                                 "game identifier must be seven decimal digits");
            });
        return;
    }
    Log::Info("Ads: initialising the local ad service for game {}{}", gameId, testMode ? " (test mode)" : "");
    initState = InitState::Pending;
    // With the default 0.2 seconds, a call at 10.0 is due at 10.2 and completes in the first Tick
    // at or after that time.
    initDue = Time::realtimeSinceStartup + settings.initSeconds;
    initListener = listener;
}

void LocalAdService::Load(std::string_view unitId, IAdsLoadListener* listener) {
    PlatformServices::Attach(*this);
    ++loadRequests;
    // The view may be gone by the time a callback runs, so the queued failure call takes its own
    // copy of the name.
    const std::string unit(unitId);
    auto fail = [&](AdsLoadError error, const char* message) {
        if (listener)
            Enqueue(OwnerOf(listener),
                    [listener, unit, error, message] { listener->OnAdsFailedToLoad(unit, error, message); });
    };
    if (unit.empty()) return fail(AdsLoadError::InvalidArgument, "no unit name");
    if (!isInitialized()) return fail(AdsLoadError::NotInitialized, "the ad service is not initialised");
    // One load per unit at a time: asking again while it loads only adds a listener, so retry-on-failure
    // callers cannot multiply the loads in flight.
    auto it = std::find_if(loads.begin(), loads.end(), [&](const PendingLoad& p) { return p.unit == unit; });
    if (it != loads.end()) {
        // A listener that asks twice during one load is told once; a null listener leaves the load
        // running as it is.
        if (listener && std::find(it->listeners.begin(), it->listeners.end(), listener) == it->listeners.end())
            it->listeners.push_back(listener);
        return;
    }
    PendingLoad p{unit, Time::realtimeSinceStartup + settings.loadSeconds, {}};
    // Takes over an emptied list with its capacity; Tick puts the list back when the load
    // finishes.
    if (!spareListeners.empty()) {
        p.listeners = std::move(spareListeners.back());
        spareListeners.pop_back();
    }
    if (listener) p.listeners.push_back(listener);
    loads.push_back(std::move(p));
}

void LocalAdService::Show(std::string_view unitId, IAdsShowListener* listener) {
    PlatformServices::Attach(*this);
    const std::string unit(unitId);
    auto fail = [&](AdsShowError error, const char* message) {
        Log::Debug("Ads: cannot show '{}': {}", unit, message);
        if (listener)
            Enqueue(OwnerOf(listener),
                    [listener, unit, error, message] { listener->OnAdsShowFailure(unit, error, message); });
    };
    // The order of these tests decides the error reported: while an ad is up the answer is
    // AlreadyShowing, even for a unit that is not loaded. The overlay is tried last, so that a
    // missing one does not use up the load.
    if (!isInitialized()) return fail(AdsShowError::NotInitialized, "the ad service is not initialised");
    if (showing) return fail(AdsShowError::AlreadyShowing, "another ad is on screen");
    if (!IsLoaded(unit)) return fail(AdsShowError::NotReady, "the unit is not loaded");
    if (!EnsureOverlay()) return fail(AdsShowError::InternalError, "no ad screen is installed");

    std::erase(loaded, unit);
    // The show state and the start call come before Play, because OverlayFinished ignores an
    // ending while showing is false and the start has to precede the completion in the queue.
    showing = true;
    showUnit = unit;
    showListener = listener;
    if (listener) Enqueue(OwnerOf(listener), [listener, unit] { listener->OnAdsShowStart(unit); });
    const bool rewarded = IsRewarded(unit);
    screen->Play(unit, rewarded, rewarded ? settings.rewardedSeconds : settings.interstitialSeconds,
                 [this](AdsShowCompletionState state) { OverlayFinished(state); });
}

void LocalAdService::OverlayFinished(AdsShowCompletionState state) {
    // Both the end of playback and the destruction of the overlay arrive here. The first one
    // reports the ad; a second finds showing false and does nothing.
    if (!showing) return;
    showing = false;
    IAdsShowListener* listener = showListener;
    showListener = nullptr;
    Log::Debug("Ads: '{}' ended: {}", showUnit, ToString(state));
    // The unit name is copied into the call, since another Show may overwrite showUnit before
    // delivery.
    if (listener)
        Enqueue(OwnerOf(listener), [listener, unit = showUnit, state] { listener->OnAdsShowComplete(unit, state); });
}

// Reuses the overlay while it exists and otherwise instantiates the template, keeping it across
// scene loads.
bool LocalAdService::EnsureOverlay() {
    if (screen) return true;
    if (!overlayTemplate) return false;
    GameObject& go = Instantiate(overlayTemplate);
    DontDestroyOnLoad(go);
    screen = go.GetComponentInChildren<AdOverlay>(true);
    if (!screen) {
        Log::Error("Ads: the ad screen template '{}' has no AdOverlay", overlayTemplate.name);
        Destroy(go);
        return false;
    }
    // Clearing the pointer lets the next Show build a new overlay. An ad cut off by the
    // destruction is reported as Unknown.
    screen->onDestroyed = [this] {
        screen = nullptr;
        OverlayFinished(AdsShowCompletionState::Unknown);
    };
    return true;
}

// Listeners call this before they die: it removes their pointers from both call lists, the loads
// in progress and the two single listener fields. The loads and a running ad carry on without
// them.
void LocalAdService::Forget(const void* owner) {
    if (!owner) return;
    std::erase_if(queue, [&](const Queued& q) { return q.owner == owner; });
    std::erase_if(delivering, [&](const Queued& q) { return q.owner == owner; });
    for (auto& p : loads) std::erase_if(p.listeners, [&](IAdsLoadListener* l) { return OwnerOf(l) == owner; });
    if (initListener && OwnerOf(initListener) == owner) initListener = nullptr;
    if (showListener && OwnerOf(showListener) == owner) showListener = nullptr;
}

bool LocalAdService::IsLoaded(std::string_view unitId) const {
    return std::find(loaded.begin(), loaded.end(), unitId) != loaded.end();
}

bool LocalAdService::IsLoading(std::string_view unitId) const {
    return std::any_of(loads.begin(), loads.end(), [&](const PendingLoad& p) { return p.unit == unitId; });
}

bool LocalAdService::IsRewarded(std::string_view unitId) const {
    const auto& r = settings.rewardedUnits;
    return std::find(r.begin(), r.end(), unitId) != r.end();
}

void LocalAdService::Enqueue(const void* owner, std::function<void()> call) {
    queue.push_back(Queued{owner, std::move(call)});
}

const std::string& LocalAdService::Intern(std::string_view unit) {
    for (const std::string& u : units)
        if (u == unit) return u;
    // Adding at the end of a deque leaves existing elements where they are, so pointers handed out
    // earlier stay valid; a vector could move them.
    return units.emplace_back(unit);
}

void LocalAdService::Tick() {
    const double now = Time::realtimeSinceStartup;
    if (initState == InitState::Pending && now >= initDue) {
        initState = InitState::Done;
        Log::Info("Ads: local ad service initialised");
        if (IAdsInitializationListener* l = std::exchange(initListener, nullptr))
            Enqueue(OwnerOf(l), [l] { l->OnInitializationComplete(); });
    }
    for (std::size_t i = 0; i < loads.size();) {
        if (now < loads[i].due) {
            ++i;
            continue;
        }
        // The load is moved out before its slot is erased. The next load then slides into index i,
        // which is why i is not advanced here.
        PendingLoad p = std::move(loads[i]);
        loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(i));
        // The draw lies in [0, 1), so a rate of 1 fills every load and 0 fills none; at 0.25 a
        // draw of 0.1 fills and 0.6 does not. There is one draw per load, however many listeners
        // wait on it.
        const bool filled = std::uniform_real_distribution<double>(0.0, 1.0)(rng) < settings.fillRate;
        // A unit that is loaded again before being shown stays in the list once.
        if (filled && !IsLoaded(p.unit)) loaded.push_back(p.unit);
        const std::string* unit = &Intern(p.unit);
        for (IAdsLoadListener* l : p.listeners) {
            if (filled)
                Enqueue(OwnerOf(l), [l, unit] { l->OnAdsAdLoaded(*unit); });
            else
                Enqueue(OwnerOf(l),
                        [l, unit] { l->OnAdsFailedToLoad(*unit, AdsLoadError::NoFill, "no ad to fill the unit"); });
        }
        p.listeners.clear();
        spareListeners.push_back(std::move(p.listeners));
    }
    // What the callbacks queue in turn waits for the next frame, so a listener that retries at once cannot
    // keep this loop going.
    delivering.swap(queue);
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        // The call is moved into a local because the callback may reach Forget or Reset, which
        // erase entries of this list while it runs.
        auto call = std::move(delivering[i].call);
        if (call) call();
    }
    // The list has to be empty before the next swap, or finished entries would go back into the
    // queue. Clearing keeps its capacity.
    delivering.clear();
}

// Returns to the uninitialised state and drops undelivered calls. The static settings and template
// stay, and reseeding makes the fill draws start their sequence again.
void LocalAdService::Reset() {
    initState = InitState::None;
    initListener = nullptr;
    loaded.clear();
    loads.clear();
    queue.clear();
    delivering.clear();
    showing = false;
    showListener = nullptr;
    showUnit.clear();
    if (screen) screen->onDestroyed = nullptr;
    screen = nullptr;
    rng.seed(settings.seed);
}

void LocalAdService::OnEngineShutdown() { Reset(); }

}  // namespace vx
