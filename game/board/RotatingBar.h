#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

/// Swings its object to `m_finalPos` (Euler degrees) and back, endlessly. Put it on a kinematic
/// body so that the physics pushes the discs it sweeps.
class RotatingBar : public Component
{
    CORVEL_COMPONENT(RotatingBar)
public:
    glm::vec3 m_finalPos{0.0f};
    float m_movingSpeed = 2.0f; ///< s per sweep

    void Fields(FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Tween m_tween;
};

} // namespace Corvel
