#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/app/AAnalyticsService.h"
#include "game/app/AnalyticsEvent.h"

namespace Corvel
{

/// The one entry point for analytics. Each event goes to the two services the game uses and to
/// an optional mirror (the --log-json printer). Services are not owned: whoever installs them
/// clears them before destroying them. With nothing installed, sending does nothing.
class AnalyticsManager
{
public:
    using Clock = std::function<std::uint32_t()>;

    /// A custom event: recorded by the first service as such, and reported to the second.
    static void SendEvent(std::string _eventName);
    /// An event with parameters for both services; `_forceSending` asks the second service to send
    /// its buffer now.
    static void SendEvent(std::string _eventName, AnalyticsProperties _properties,
                          bool _forceSending = false);

    /// Either may be null.
    static void SetServices(AAnalyticsService* first, AAnalyticsService* second);
    /// Also sees every event; null removes it.
    static void SetMirror(AAnalyticsService* mirror);
    /// Removes both services and the mirror.
    static void ClearServices();

    /// Stamps events with Unix seconds (UTC); null restores the system clock.
    static void SetClock(Clock clock);

private:
    static void Dispatch(const AnalyticsEvent& event, bool forceSending);
};

} // namespace Corvel
