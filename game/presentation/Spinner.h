#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

/// Idle motion of a pickup's model: turns it about an axis of its parent's space and bobs it up
/// and down, so keys and coins catch the eye. Visual only; the pickup's trigger does not move.
class Spinner : public Component
{
    CORVEL_COMPONENT(Spinner)
public:
    glm::vec3 m_axis{0.0f, 1.0f, 0.0f}; ///< in the parent's space
    float m_degreesPerSecond = 120.0f;
    float m_bobHeight = 0.08f;   ///< units above and below the rest position
    float m_bobFrequency = 0.8f; ///< bobs per second

    void Fields(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    glm::quat m_restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_restPosition{0.0f};
    float m_elapsed = 0.0f;
};

} // namespace Corvel
