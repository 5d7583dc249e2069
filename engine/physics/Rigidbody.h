#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

enum class ForceMode
{
    Force,          ///< N, applied over the fixed step
    Impulse,        ///< N s, at once
    VelocityChange, ///< m/s, at once, ignoring mass
    Acceleration,   ///< m/s², over the fixed step, ignoring mass
};

enum class CollisionDetection
{
    Discrete,
    Continuous, ///< swept-sphere continuous detection for fast thin bodies
};

/// A simulated body. Its colliders are those on its object and on children without a rigid body
/// of their own. Drag and angular drag have the usual game-engine meaning: after each fixed step
/// of length h the velocity is multiplied by max(0, 1 - drag * h).
class Rigidbody : public Component
{
    CORVEL_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;         ///< kg
    float drag = 0.0f;         ///< 1/s, linear slow-down per second
    float angularDrag = 0.05f; ///< 1/s
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    /// Axes along which the body may not move or turn (true = frozen).
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};

    void Fields(FieldVisitor& v) override;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const; ///< rad/s
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    glm::vec3 position() const;
    glm::quat rotation() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Kinematic bodies: moves to the pose during the next step, pushing dynamic bodies on the way.
    /// Dynamic bodies: a teleport.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    bool IsSleeping() const;
    void WakeUp();

    struct Body;
    Body* body() const { return m_body.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    std::shared_ptr<Body> m_body;
};

} // namespace Corvel
