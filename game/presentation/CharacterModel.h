#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

namespace Corvel
{

/// The component on every character template: where the held disc model goes, and the
/// end-of-match animations played by the figure's animator (triggers "Win" and "Lose").
class CharacterModel : public Component
{
    CORVEL_COMPONENT(CharacterModel)
public:
    static constexpr const char* kWinTrigger = "Win";
    static constexpr const char* kLoseTrigger = "Lose";

    Ref<Animator> m_animator;
    /// Where the held disc model is placed; the model's own object when unset.
    Ref<GameObject> m_discParent;

    void Fields(FieldVisitor& v) override;

    void LaunchWinAnimation();
    void LaunchLooseAnimation();
    /// Back to the default state and the rest pose.
    void ResetAnim();

    GameObject& discParent() const;
};

} // namespace Corvel
