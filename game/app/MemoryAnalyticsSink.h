#pragma once

#include <vector>

#include "game/app/AAnalyticsService.h"

namespace Corvel
{

/// Keeps every event it is given, for tests and the developer overlay.
class MemoryAnalyticsSink : public AAnalyticsService
{
public:
    void Record(const AnalyticsEvent& event) override { m_events.push_back(event); }
    void Flush() override { ++m_flushCount; }

    const std::vector<AnalyticsEvent>& events() const { return m_events; }
    int flushCount() const { return m_flushCount; }
    void Clear();

private:
    std::vector<AnalyticsEvent> m_events;
    int m_flushCount = 0;
};

} // namespace Corvel
