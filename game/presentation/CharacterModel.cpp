#include "game/presentation/CharacterModel.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void CharacterModel::Fields(FieldVisitor& v)
{
    v("m_discParent", m_discParent);
}

void CharacterModel::LaunchWinAnimation()
{
    m_firedTriggers.emplace_back(kWinTrigger);
}

void CharacterModel::LaunchLooseAnimation()
{
    m_firedTriggers.emplace_back(kLoseTrigger);
}

void CharacterModel::ResetAnim()
{
    m_firedTriggers.clear();
}

GameObject& CharacterModel::discParent() const
{
    GameObject* parent = m_discParent.get();
    return parent != nullptr ? *parent : gameObject();
}

} // namespace Corvel
