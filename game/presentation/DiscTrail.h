#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Corvel
{

class Disc;
class TrailRenderer;

/// Lets a disc's trail draw only once the disc is in play: the pull of the slingshot while aiming
/// leaves no streak, and the trail starts clean at the launch.
class DiscTrail : public Component
{
    CORVEL_COMPONENT(DiscTrail)
public:
    Ref<Disc> m_disc;           ///< the disc above when left unset
    Ref<TrailRenderer> m_trail; ///< this object's trail when left unset

    void Fields(FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_inPlay = false;
};

} // namespace Corvel
