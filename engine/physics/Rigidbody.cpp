/*
 * Runs a physics component in two modes, switched by whether m_body is set. With a body,
 * velocities and impulses go straight to its btRigidBody, while continuous forces and kinematic
 * targets are stored for the next step. Without one, velocities are kept in the component and
 * moves go to the transform. Enabling registers with the PhysicsWorld and disabling unregisters;
 * poses are read from the transform in both modes.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Corvel
{

void Rigidbody::Fields(FieldVisitor& v)
{
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("collisionDetection", collisionDetection);
    v("freezePositionX", freezePosition.x);
    v("freezePositionY", freezePosition.y);
    v("freezePositionZ", freezePosition.z);
    v("freezeRotationX", freezeRotation.x);
    v("freezeRotationY", freezeRotation.y);
    v("freezeRotationZ", freezeRotation.z);
    // The lower bound for mass is above zero because AddForce divides by mass; a drag of 0 means
    // no slow-down.
    v.Limit("mass", mass, kMinMass, kMaxMass);
    v.Limit("drag", drag, 0, kMaxDrag);
    v.Limit("angularDrag", angularDrag, 0, kMaxDrag);
}

glm::vec3 Rigidbody::velocity() const
{
    return m_body ? ToGlm(m_body->rigidBody->getLinearVelocity()) : m_velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    if (!m_body)
    {
        m_velocity = velocity;
        return;
    }
    // Designer fields are applied first, so a body just switched from kinematic to dynamic takes
    // this velocity as a dynamic one.
    m_body->world->ApplySettings(*m_body);
    m_body->rigidBody->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a Bullet body; activate(true) does, and also restarts its
    // sleep timer.
    m_body->rigidBody->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const
{
    return m_body ? ToGlm(m_body->rigidBody->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity)
{
    if (!m_body)
    {
        m_angularVelocity = angularVelocity;
        return;
    }
    m_body->world->ApplySettings(*m_body);
    m_body->rigidBody->setAngularVelocity(ToBt(angularVelocity));
    m_body->rigidBody->activate(true);
}

glm::vec3 Rigidbody::position() const
{
    return transform().position();
}

glm::quat Rigidbody::rotation() const
{
    return transform().rotation();
}

glm::vec3 Rigidbody::worldCenterOfMass() const
{
    if (!m_body)
    {
        return transform().position();
    }
    // principal places the centre of mass in the object's frame and the object's pose carries it
    // into the world: unrotated at (1, 2, 3) with an offset of (0, 0.5, 0), the result is (1, 2.5,
    // 3).
    return ToGlm(
        (MakeTransform(transform().position(), transform().rotation()) * m_body->principal).getOrigin());
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    if (!m_body)
    {
        // Outside a world only the instant changes can be kept.
        if (mode == ForceMode::Impulse && mass > 0.0f)
        {
            // An impulse of 6 N s on 2 kg adds 3 m/s.
            m_velocity += force / mass;
        }
        else if (mode == ForceMode::VelocityChange)
        {
            m_velocity += force;
        }
        return;
    }
    m_body->world->ApplySettings(*m_body);
    btRigidBody& rb = *m_body->rigidBody;
    switch (mode)
    {
    case ForceMode::Force:
        m_body->force += force;
        break;
    case ForceMode::Acceleration:
        m_body->acceleration += force;
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VelocityChange:
        if (!isKinematic)
        {
            // setLinearVelocity ignores the linear factor, so it is multiplied in here: an axis
            // with factor 0 gains no speed.
            rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force) * rb.getLinearFactor());
        }
        break;
    }
    rb.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    if (!m_body)
    {
        // Only a velocity change is kept: turning a torque impulse into spin needs the inertia,
        // which is held in the body.
        if (mode == ForceMode::VelocityChange)
        {
            m_angularVelocity += torque;
        }
        return;
    }
    m_body->world->ApplySettings(*m_body);
    btRigidBody& rb = *m_body->rigidBody;
    switch (mode)
    {
    case ForceMode::Force:
        m_body->torque += torque;
        break;
    case ForceMode::Acceleration:
        m_body->angularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        if (!isKinematic)
        {
            rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(torque) * rb.getAngularFactor());
        }
        break;
    }
    rb.activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& position)
{
    // Tests the designer field, not the applied kind, so a switch made just before the call
    // counts. A later call overwrites a target still waiting.
    if (m_body && isKinematic)
    {
        m_body->movePosition = position;
        return;
    }
    transform().SetPosition(position);
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    if (m_body && isKinematic)
    {
        m_body->moveRotation = rotation;
        return;
    }
    transform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const
{
    return m_body && m_body->rigidBody->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp()
{
    if (m_body)
    {
        m_body->rigidBody->activate(true);
    }
}

void Rigidbody::Sleep()
{
    // isKinematic is the wish and kind what was last applied; they can differ until settings are
    // applied, so both must say dynamic.
    if (!m_body || isKinematic || m_body->kind != BodyKind::Dynamic || !m_body->inWorld)
    {
        return;
    }
    btRigidBody& rb = *m_body->rigidBody;
    // Cleared first, otherwise the body would wake with its old speed.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::OnEnable()
{
    if (PhysicsWorld* world = runtime().SystemOrNull<PhysicsWorld>())
    {
        world->impl().Register(*this);
    }
}

void Rigidbody::OnDisable()
{
    if (m_body)
    {
        m_body->world->Unregister(*this);
    }
}

} // namespace Corvel
