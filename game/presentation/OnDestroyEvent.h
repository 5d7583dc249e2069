#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// Tells whoever listens that its object is being destroyed.
class OnDestroyEvent : public Component
{
    CORVEL_COMPONENT(OnDestroyEvent)
public:
    /// Raised from OnDestroy with the object going away.
    Event<GameObject&> onDestroy;

protected:
    void OnDestroy() override;
};

} // namespace Corvel
