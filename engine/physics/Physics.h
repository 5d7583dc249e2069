#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace Corvel
{

class Collider;
class PhysicsWorld;
class Rigidbody;

struct RaycastHit
{
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
};

/// Layer masks: bit n stands for layer n.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

/// m/s², the gravity of a new world.
inline constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

/// The game's view of the physics world of the current runtime. Without a world, queries find
/// nothing, gravity reads the default (0, -9.81, 0) and the setters log a warning.
class Physics
{
public:
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    /// The first hit along the ray within maxDistance on a collider whose layer is in the mask
    /// (only the hit collider's layer is tested, never its own collision mask). Trigger colliders
    /// are not hit unless `hitTriggers`. Triangle meshes are hit from both sides.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance, LayerMask layerMask = kAllLayers, bool hitTriggers = false);
    /// Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, LayerMask layerMask = kAllLayers,
                                              bool hitTriggers = false);

    /// The 32-layer collision matrix of the current world (symmetric; every pair collides by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// The world of the current runtime; null when none runs.
    static PhysicsWorld* world();
};

} // namespace Corvel
