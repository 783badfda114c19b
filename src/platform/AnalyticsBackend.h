#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace vx {

// A parameter value of a custom event.
using AnalyticsValue = std::variant<int, float>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue, std::less<>>;

// The answer of the named-event service's dependency check.
enum class AnalyticsDependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

// The three analytics services the game reports to, each with the shape of its real SDK: custom events with named
// numeric parameters; named events without parameters (advertisement events and funnel steps), behind a
// dependency check that must pass before collection is enabled; and a social network's app-activation report.
// Calls never report failure to the game.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;

    virtual void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;

    virtual void NamedEvent(std::string_view name) = 0;
    // Asynchronous; `done` runs on the main thread with the status, and with an error text when the check itself
    // went wrong.
    virtual void CheckDependencies(
        std::function<void(AnalyticsDependencyStatus status, std::string_view error)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual bool collectionEnabled() const = 0;

    virtual bool activationInitialized() const = 0;
    // Asynchronous; `done` runs on the main thread once the service is up.
    virtual void InitializeActivation(std::function<void()> done) = 0;
    virtual void ReportActivation() = 0;
};

}  // namespace vx
