/*
 * Stamps each event with the time and hands it to up to three installed services, first, second,
 * then mirror. Both SendEvent forms build an AnalyticsEvent and pass it to Dispatch. The service
 * pointers and the clock share one static record, which has no lock.
 */
#include "game/app/AnalyticsManager.h"

#include <chrono>
#include <utility>

namespace Corvel
{

namespace
{
struct Installed
{
    AAnalyticsService* first = nullptr;
    AAnalyticsService* second = nullptr;
    AAnalyticsService* mirror = nullptr;
    AnalyticsManager::Clock clock;
};

// The static is built on the first call, so code that runs during static initialisation can
// already use it.
Installed& State()
{
    static Installed installed;
    return installed;
}

std::uint32_t SystemUtcSeconds()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

// An empty std::function throws when called, so it is tested before use.
std::uint32_t Now()
{
    const Installed& state = State();
    return state.clock ? state.clock() : SystemUtcSeconds();
}

bool AnyInstalled()
{
    const Installed& state = State();
    return state.first != nullptr || state.second != nullptr || state.mirror != nullptr;
}
} // namespace

void AnalyticsManager::SendEvent(std::string _eventName)
{
    // Leaving here also skips reading the clock.
    if (!AnyInstalled())
    {
        return;
    }
    AnalyticsEvent event{std::move(_eventName), {}, true, Now()};
    Dispatch(event, false);
}

void AnalyticsManager::SendEvent(std::string _eventName, AnalyticsProperties _properties, bool _forceSending)
{
    if (!AnyInstalled())
    {
        return;
    }
    AnalyticsEvent event{std::move(_eventName), std::move(_properties), false, Now()};
    Dispatch(event, _forceSending);
}

void AnalyticsManager::Dispatch(const AnalyticsEvent& event, bool forceSending)
{
    // Copy the pointers: a service may reinstall services while recording.
    AAnalyticsService* first = State().first;
    AAnalyticsService* second = State().second;
    AAnalyticsService* mirror = State().mirror;
    if (first != nullptr)
    {
        first->Record(event);
    }
    if (second != nullptr)
    {
        second->Record(event);
        // Flushing after Record lets the buffer sent now include this event.
        if (forceSending)
        {
            second->Flush();
        }
    }
    if (mirror != nullptr)
    {
        mirror->Record(event);
    }
}

// Replaces both pointers at once; passing null removes that service, and the mirror and clock stay
// as they were.
void AnalyticsManager::SetServices(AAnalyticsService* first, AAnalyticsService* second)
{
    State().first = first;
    State().second = second;
}

void AnalyticsManager::SetMirror(AAnalyticsService* mirror)
{
    State().mirror = mirror;
}

// The clock set through SetClock survives this call.
void AnalyticsManager::ClearServices()
{
    State().first = nullptr;
    State().second = nullptr;
    State().mirror = nullptr;
}

void AnalyticsManager::SetClock(Clock clock)
{
    State().clock = std::move(clock);
}

} // namespace Corvel
