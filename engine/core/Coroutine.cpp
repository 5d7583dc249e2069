/*
 * Stores what a sequence waits for in its promise, turning delays into absolute deadlines: a
 * 2-second wait begun at time 10 is stored as 12.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Time.h"

namespace Corvel
{

namespace detail
{
void SuspendOn(Coroutine::promise_type& promise, WaitState state)
{
    promise.wait = std::move(state);
    promise.suspendedFrame = Time::frameCount;
}
} // namespace detail

WaitState WaitForSeconds::State() const
{
    return wait::Seconds{Time::time + static_cast<double>(seconds)};
}

WaitState WaitForSecondsRealtime::State() const
{
    return wait::Realtime{Time::realtimeSinceStartup + static_cast<double>(seconds)};
}

} // namespace Corvel
