/*
 * Drops the recorded events and zeroes the flush count together.
 */
#include "game/app/MemoryAnalyticsSink.h"

namespace Corvel
{

void MemoryAnalyticsSink::Clear()
{
    m_events.clear();
    m_flushCount = 0;
}

} // namespace Corvel
