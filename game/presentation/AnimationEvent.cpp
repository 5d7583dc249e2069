/*
 * Routes clip events from the Animator on the same object to numbered callback lists. Awake and
 * Start both call ListenToAnimator, which returns early once connected, so a trigger is not
 * handled twice. Events with another function name are ignored, and an index without a list only
 * logs a warning.
 */
#include "game/presentation/AnimationEvent.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvel
{

void AnimationEvent::Awake()
{
    ListenToAnimator();
}

void AnimationEvent::Start()
{
    // An animator added after this component woke.
    ListenToAnimator();
}

void AnimationEvent::OnDestroy()
{
    m_animatorEvents.Reset();
}

void AnimationEvent::ListenToAnimator()
{
    if (m_animatorEvents.connected())
    {
        return;
    }
    if (Animator* animator = GetComponent<Animator>())
    {
        m_animatorEvents = animator->onAnimationEvent.Subscribe(
            [this](std::string_view function, int index)
            {
                if (function == kTriggerFunction)
                {
                    TriggerBoundEvent(index);
                }
            });
    }
}

Event<>& AnimationEvent::boundEvent(std::size_t index)
{
    while (m_events.size() <= index)
    {
        // Each list is allocated on its own, so references handed out earlier stay valid when the
        // vector grows. Asking for index 2 first makes lists 0, 1 and 2.
        m_events.push_back(std::make_unique<Event<>>());
    }
    return *m_events[index];
}

void AnimationEvent::TriggerBoundEvent(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_events.size())
    {
        Log::Warning("AnimationEvent", gameObject().name() + ": TriggerBoundEvent(" + std::to_string(index) +
                                           "): no such callback list");
        return;
    }
    m_events[static_cast<std::size_t>(index)]->Raise();
}

} // namespace Corvel
