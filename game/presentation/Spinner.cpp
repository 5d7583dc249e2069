/*
 * Turns and bobs an object around the local pose it had at Start. Each Update computes the pose
 * afresh from the total elapsed time and that rest pose, so errors don't build up from frame to
 * frame.
 */
#include "game/presentation/Spinner.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Corvel
{

void Spinner::Fields(FieldVisitor& v)
{
    v("m_axis", m_axis);
    v("m_degreesPerSecond", m_degreesPerSecond);
    v("m_bobHeight", m_bobHeight);
    v("m_bobFrequency", m_bobFrequency);
}

void Spinner::Start()
{
    m_restRotation = transform().localRotation();
    m_restPosition = transform().localPosition();
}

void Spinner::Update()
{
    m_elapsed += Time::deltaTime;
    const float length = glm::length(m_axis);
    const glm::vec3 axis = length > 1e-5f ? m_axis / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // At 120 degrees per second, 4 seconds give 480, which fmod brings back to 120.
    const float angle = glm::radians(std::fmod(m_elapsed * m_degreesPerSecond, 360.0f));
    transform().SetLocalRotation(glm::angleAxis(angle, axis) * m_restRotation);
    const float bob = m_bobHeight * std::sin(m_elapsed * m_bobFrequency * 2.0f * 3.14159265f);
    transform().SetLocalPosition(m_restPosition + glm::vec3(0.0f, bob, 0.0f));
}

} // namespace Corvel
