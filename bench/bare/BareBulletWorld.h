#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Corvel
{

/// A collision shape as plain numbers, with its object's scale already applied.
struct BareShape
{
    enum class Type
    {
        Box,
        Sphere,
        Capsule,
        Cylinder,
        Mesh,
    };
    Type type = Type::Box;
    /// Box: half sizes. Sphere: (radius). Capsule: (radius, height of the straight part).
    /// Cylinder along Y: (radius, half height, radius). Units.
    glm::vec3 extents{0.5f};
    std::vector<glm::vec3> vertices;      ///< mesh, in the object's frame
    std::vector<std::uint32_t> triangles; ///< mesh, three indices per triangle
};

/// Surface values as Bullet combines them: friction and restitution multiply at a contact.
struct BareSurface
{
    float friction = 0.5f;
    float restitution = 0.0f;
    float rollingFriction = 0.0f;
    float spinningFriction = 0.0f;
};

/// Geometry that never moves: the board, walls and zone volumes (triggers take no contact response).
struct BareStatic
{
    BareShape shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;
    BareSurface surface;
};

/// A simulated disc; its pose is the pose of its shape's centre.
struct BareDisc
{
    BareShape shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;           ///< kg
    float linearDamping = 0.0f;  ///< Bullet's damping, 0..1
    float angularDamping = 0.0f; ///< Bullet's damping, 0..1
    float ccdRadius = 0.0f;      ///< swept-sphere radius (units); 0 keeps the disc discrete
    float ccdThreshold = 0.0f;   ///< motion per internal step past which the sweep runs (units)
    float sleepLinear = 0.8f;    ///< m/s under which the disc may fall asleep
    float sleepAngular = 1.0f;   ///< rad/s
    BareSurface surface;
};

struct BareScene
{
    glm::vec3 gravity{0.0f, -9.81f, 0.0f}; ///< m/s²
    int subSteps = 1;                      ///< internal steps per fixed step
    std::vector<BareStatic> statics;
    std::vector<BareDisc> discs;
};

/// The scene in a btDiscreteDynamicsWorld of its own with nothing around it: each fixed step of
/// length h runs `subSteps` internal steps of h / subSteps, deterministic pair order, one thread.
/// The measure of what Bullet itself costs for a level's board and discs.
class BareBulletWorld
{
public:
    explicit BareBulletWorld(const BareScene& scene);
    ~BareBulletWorld();
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    void Step(float h);

    std::size_t discCount() const;
    glm::vec3 discPosition(std::size_t index) const;
    glm::vec3 discVelocity(std::size_t index) const;
    /// Puts the disc at `position` upright, moving at `velocity` and not turning, awake.
    void Launch(std::size_t index, const glm::vec3& position, const glm::vec3& velocity);
    /// Discs Bullet still simulates (not asleep).
    int awakeDiscs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Corvel
