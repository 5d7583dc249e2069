#pragma once

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Corvel
{

/// Switches a figure's limbs between animated and physics-driven. Note the sense of the state:
/// "ragdoll on" (true) turns the limbs' colliders off and makes their bodies kinematic, so the
/// animation moves them; "off" (false) gives them back to physics.
class Ragdoll : public Component
{
    CORVEL_COMPONENT(Ragdoll)
public:
    bool m_enabledByDefault = true;
    std::vector<Ref<Rigidbody>> m_ragdollRbs;
    std::vector<Ref<Collider>> m_ragdollCols;
    bool m_enabled = true;

    void Fields(FieldVisitor& v) override;

    /// Nothing when `enableRagdoll` is the current state.
    void SetRagdollState(bool enableRagdoll);
    /// The animator runs exactly when the ragdoll is off, then the state is set.
    void RagdollAnimatorSwitch(Animator* animator, bool enableRagdoll);

protected:
    void Awake() override;
};

} // namespace Corvel
