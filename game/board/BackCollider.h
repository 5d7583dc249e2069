#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// A trigger volume at the back of the play area, live from each shot to the end of that turn:
/// a disc entering it while it is live becomes invalid.
class BackCollider : public Component
{
    CORVEL_COMPONENT(BackCollider)
public:
    void ActivateCollider();
    void DeactivateCollider();
    void OnTriggerEnter(Collider& other) override;

protected:
    void Awake() override;

private:
    Subscription m_onShot;
    Subscription m_onEndTurn;
};

/// Marks the end wall of marble levels.
class EndWallMarble : public Component
{
    CORVEL_COMPONENT(EndWallMarble)
};

} // namespace Corvel
