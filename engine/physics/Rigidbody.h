#pragma once

#include <memory>
#include <span>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

enum class ForceMode
{
    Force,          ///< N, applied over the next fixed step
    Impulse,        ///< N s, at once
    VelocityChange, ///< m/s, at once, ignoring mass
    Acceleration,   ///< m/s², over the next fixed step, ignoring mass
};

inline std::span<const std::string_view> EnumNames(ForceMode)
{
    static constexpr std::string_view kNames[] = {"Force", "Impulse", "VelocityChange", "Acceleration"};
    return kNames;
}

enum class CollisionDetection
{
    Discrete,
    Continuous, ///< swept-sphere continuous detection for fast thin bodies
};

inline std::span<const std::string_view> EnumNames(CollisionDetection)
{
    static constexpr std::string_view kNames[] = {"Discrete", "Continuous"};
    return kNames;
}

/// A simulated body. Its colliders are those on its object and on children without a rigid body
/// of their own; together they give its centre of mass (their volume-weighted centroid) and
/// inertia. Drag and angular drag have the usual game-engine meaning: after each fixed step of
/// length h the velocity is multiplied by max(0, 1 - drag * h).
///
/// The designer fields are read by the physics world before every fixed step, so game code may
/// simply assign them (`rb.isKinematic = false; rb.AddForce(f, ForceMode::Impulse);` launches a
/// resting body: the calls that change velocity take the new fields into account at once).
/// A kinematic body follows its transform (or MovePosition/MoveRotation) and pushes dynamic bodies
/// with the velocity of that motion. Turning a kinematic body dynamic starts it at rest.
class Rigidbody : public Component
{
    CORVEL_COMPONENT(Rigidbody)
public:
    /// The masses and drags a template may set: far past any game object, well inside what the
    /// solver resolves against a body of 1 kg.
    static constexpr double kMinMass = 0.001;  ///< kg
    static constexpr double kMaxMass = 1e5;    ///< kg
    static constexpr double kMaxDrag = 1000.0; ///< 1/s

    float mass = 1.0f;         ///< kg, > 0
    float drag = 0.0f;         ///< 1/s, linear slow-down per second
    float angularDrag = 0.05f; ///< 1/s
    bool useGravity = true;
    bool isKinematic = false;
    /// Continuous (bodies with a single collider): past a motion of 0.8 x the collider's inscribed
    /// radius per sub-step, Bullet sweeps a sphere of that radius (0.06 for a disc 0.15 thick) and
    /// the collider's own shape is swept too, so a thin fast disc stops at a wall's face.
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    /// Axes along which the body may not move or turn (true = frozen), world axes.
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};

    void Fields(FieldVisitor& v) override;

    glm::vec3 velocity() const; ///< m/s
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const; ///< rad/s
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    /// The pose of the body's object (the transform's world pose after the last step).
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// World position of the centre of mass.
    glm::vec3 worldCenterOfMass() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Kinematic bodies: moves to the pose during the next step, pushing dynamic bodies on the way;
    /// the transform takes the pose after that step. Dynamic bodies: a teleport.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    /// A body at rest for a while sleeps (velocity below 0.05 m/s and 0.05 rad/s for 2 s) until
    /// something touches or moves it; a kinematic body sleeps over every step it does not move.
    bool IsSleeping() const;
    void WakeUp();
    /// Puts a dynamic body to sleep now, at rest, as if it had lain still long enough; a touch,
    /// a force or a move wakes it again. A body in contact with an awake one is woken at its
    /// next step. Kinematic bodies sleep by themselves whenever they do not move.
    void Sleep();

    struct Body;
    Body* body() const { return m_body.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::shared_ptr<Body> m_body;
    // Kept while the body is outside a physics world (before it wakes, while disabled).
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
};

} // namespace Corvel
