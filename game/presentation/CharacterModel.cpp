/*
 * Passes match results on to the figure's animator, looked up on each call so that a missing one
 * makes the call do nothing, and tells where a held disc model belongs.
 */
#include "game/presentation/CharacterModel.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void CharacterModel::Fields(FieldVisitor& v)
{
    v("m_animator", m_animator);
    v("m_discParent", m_discParent);
}

void CharacterModel::LaunchWinAnimation()
{
    if (Animator* animator = m_animator.get())
    {
        animator->SetTrigger(kWinTrigger);
    }
}

void CharacterModel::LaunchLooseAnimation()
{
    if (Animator* animator = m_animator.get())
    {
        animator->SetTrigger(kLoseTrigger);
    }
}

void CharacterModel::ResetAnim()
{
    if (Animator* animator = m_animator.get())
    {
        animator->Rebind();
    }
}

GameObject& CharacterModel::discParent() const
{
    // The fallback lets callers use the returned reference without a null check.
    GameObject* parent = m_discParent.get();
    return parent != nullptr ? *parent : gameObject();
}

} // namespace Corvel
