#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// Relays clip events to lists of callbacks. An animation clip calls "TriggerBoundEvent" with a
/// list number (the Animator on this object routes it here); code binds its callbacks to the
/// lists with boundEvent(index).Subscribe(...).
class AnimationEvent : public Component
{
    CORVEL_COMPONENT(AnimationEvent)
public:
    static constexpr const char* kTriggerFunction = "TriggerBoundEvent";

    /// Callback list `index`, made (with the ones before it) on first use.
    Event<>& boundEvent(std::size_t index);
    std::size_t boundEventCount() const { return m_events.size(); }

    /// Invokes callback list `index`; a list nobody made is logged and nothing runs.
    void TriggerBoundEvent(int index);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ListenToAnimator();

    std::vector<std::unique_ptr<Event<>>> m_events;
    Subscription m_animatorEvents;
};

} // namespace Corvel
