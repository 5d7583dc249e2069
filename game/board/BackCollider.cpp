/*
 * Between a shot and the end of the turn this object is active and turns discs that enter it
 * Invalid; outside that window the whole object is switched off.
 */
#include "game/board/BackCollider.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"

namespace Corvel
{

void BackCollider::Awake()
{
    m_onShot = ControlDragShoot::onDiscShot.Subscribe([this] { ActivateCollider(); });
    m_onEndTurn = ActorState::onEndTurn.Subscribe([this] { DeactivateCollider(); });
    gameObject().SetActive(false);
}

void BackCollider::ActivateCollider()
{
    gameObject().SetActive(true);
}

void BackCollider::DeactivateCollider()
{
    gameObject().SetActive(false);
}

void BackCollider::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Disc"))
    {
        return;
    }
    // The Disc is looked up on the attached body's object, not on the tagged collider's; without a
    // body or a Disc the contact is ignored.
    Rigidbody* body = other.attachedRigidbody();
    if (Disc* disc = body != nullptr ? body->GetComponent<Disc>() : nullptr)
    {
        disc->SetState(DiscState::Invalid);
    }
}

} // namespace Corvel
