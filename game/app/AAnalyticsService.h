#pragma once

#include "game/app/AnalyticsEvent.h"

namespace Corvel
{

/// An analytics service the game reports to. Services buffer and send on their own schedule;
/// neither call may fail visibly.
class AAnalyticsService
{
public:
    virtual ~AAnalyticsService() = default;

    virtual void Record(const AnalyticsEvent& event) = 0;
    /// Sends whatever is buffered now.
    virtual void Flush() = 0;
};

} // namespace Corvel
