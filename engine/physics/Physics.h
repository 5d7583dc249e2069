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

/// The game's view of the physics world of the current runtime.
class Physics
{
public:
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    /// The first hit along the ray within maxDistance on a collider whose layer is in the mask.
    /// Trigger colliders are not hit unless `hitTriggers`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance, LayerMask layerMask = kAllLayers, bool hitTriggers = false);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance, LayerMask layerMask = kAllLayers,
                                              bool hitTriggers = false);

    /// The 32-layer collision matrix (symmetric; every pair collides by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// The world of the current runtime; null when none runs.
    static PhysicsWorld* world();
};

} // namespace Corvel
