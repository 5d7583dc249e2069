#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class Rigidbody;

/// Moves a (kinematic) body from where it starts to start + `m_finalPos` and back, endlessly,
/// through the physics body so that discs on or against it are pushed.
class MovingObject : public Component
{
    CORVEL_COMPONENT(MovingObject)
public:
    Ref<Rigidbody> m_rigidbody;
    glm::vec3 m_finalPos{0.0f}; ///< offset of the far end from the start
    float m_movingSpeed = 2.0f; ///< s per leg

    void Fields(FieldVisitor& v) override;
    glm::vec3 initPos() const { return m_initPos; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    glm::vec3 m_initPos{0.0f};
    Tween m_tween;
};

} // namespace Corvel
