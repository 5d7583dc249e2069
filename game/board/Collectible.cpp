/*
 * Runs a pickup's collection from the first player contact to its removal. OnTriggerEnter swaps
 * the effects and sets the flag, then OnTriggerEnterAction starts the shrink while a coroutine
 * waits to call InvokeCollectedAction, the hook that derived pickups override to raise their
 * event.
 */
#include "game/board/Collectible.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/TransformTweens.h"

namespace Corvel
{

void Collectible::Fields(FieldVisitor& v)
{
    v("m_renderer", m_renderer);
    v("m_loopPS", m_loopPS);
    v("m_collisionPS", m_collisionPS);
}

void Collectible::OnTriggerEnter(Collider& other)
{
    // The player's shot objects carry the tag on their collider or on their body's object.
    const Rigidbody* body = other.attachedRigidbody();
    const bool player = other.gameObject().CompareTag("Player") ||
                        (body != nullptr && body->gameObject().CompareTag("Player"));
    if (m_collected || !player)
    {
        return;
    }
    if (GameObject* loop = m_loopPS.get())
    {
        loop->SetActive(false);
    }
    if (GameObject* burst = m_collisionPS.get())
    {
        burst->SetActive(true);
        // The burst moves up to the pickup's parent, since as a child it would vanish with the
        // pickup when the shrink ends; its own timed Destroy removes it later.
        burst->transform().SetParent(transform().parent());
        runtime().Destroy(*burst, kBurstLifetimeSeconds);
    }
    // Set before the hook and the coroutine start, so another player collider entering during the
    // shrink returns early and the action is not started twice.
    m_collected = true;
    OnTriggerEnterAction();
    StartCoroutine(DelayInvokeCollectedAction(kActionDelaySeconds));
}

void Collectible::OnTriggerEnterAction()
{
    Haptics::Device().Pulse(HapticType::LightImpact);
    Ref<GameObject> self(&gameObject());
    Ref<GameObject> renderer = m_renderer;
    m_shrink = DOScale(transform(), 0.0f, kShrinkSeconds)
                   .SetEase(Ease::InBack)
                   .OnComplete(
                       [self, renderer, world = &runtime()]
                       {
                           if (GameObject* shown = renderer.get())
                           {
                               shown->SetActive(false);
                           }
                           if (GameObject* object = self.get())
                           {
                               world->Destroy(*object);
                           }
                       });
}

Coroutine Collectible::DelayInvokeCollectedAction(float t)
{
    co_await WaitForSecondsRealtime(t);
    InvokeCollectedAction();
}

void Collectible::OnDestroy()
{
    // The pickup can be destroyed before the shrink ends, and the tween must not go on scaling its
    // transform.
    m_shrink.Kill();
}

} // namespace Corvel
