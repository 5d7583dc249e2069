/*
 * Flips a list of colliders and a list of rigid bodies together between two states, with one
 * stored flag deciding whether a call has any work to do.
 */
#include "game/presentation/Ragdoll.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void Ragdoll::Fields(FieldVisitor& v)
{
    v("m_enabledByDefault", m_enabledByDefault);
    v("m_ragdollRbs", m_ragdollRbs);
    v("m_ragdollCols", m_ragdollCols);
    v("m_enabled", m_enabled);
}

void Ragdoll::Awake()
{
    // m_enabled starts out true, so this call gets past the equality check in SetRagdollState; if
    // false was loaded into it, the limbs are left untouched.
    if (!m_enabledByDefault)
    {
        SetRagdollState(false);
    }
}

void Ragdoll::SetRagdollState(bool enableRagdoll)
{
    if (enableRagdoll == m_enabled)
    {
        return;
    }
    m_enabled = enableRagdoll;
    for (const Ref<Collider>& collider : m_ragdollCols)
    {
        if (Collider* c = collider.get())
        {
            c->SetEnabled(!enableRagdoll);
        }
    }
    for (const Ref<Rigidbody>& body : m_ragdollRbs)
    {
        if (Rigidbody* b = body.get())
        {
            b->isKinematic = enableRagdoll;
        }
    }
}

void Ragdoll::RagdollAnimatorSwitch(Animator* animator, bool enableRagdoll)
{
    if (animator != nullptr)
    {
        animator->SetEnabled(!enableRagdoll);
    }
    SetRagdollState(enableRagdoll);
}

} // namespace Corvel
