#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

/// Flings a disc that touches it away from its centre, horizontally, at exactly `m_force` units per
/// second whatever its speed before, and pulses its model.
class Bumper : public Component
{
    CORVEL_COMPONENT(Bumper)
public:
    /// The fastest exit a template may set (units/s): many times a full-power throw, still slow
    /// enough for the disc's continuous collision to stop it at the walls.
    static constexpr double kMaxForce = 500.0;

    float m_force = 10.0f; ///< exit speed, units/s
    Ref<GameObject> m_model;
    Ref<GameObject> m_fx;

    void Fields(FieldVisitor& v) override;
    void OnCollisionEnter(const Collision& collision) override;

    /// The unit vector from the bumper's centre to `point`, flattened onto the ground; zero when the
    /// point lies straight above or below the centre.
    static glm::vec3 ExitDirection(const glm::vec3& bumperPosition, const glm::vec3& point);

protected:
    void Start() override;

private:
    glm::vec3 startScale{1.0f};
};

} // namespace Corvel
