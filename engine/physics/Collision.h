#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace Corvel
{

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint
{
    glm::vec3 point{0.0f};   ///< world position of the contact
    glm::vec3 normal{0.0f};  ///< world normal, pointing from the other collider towards this one
    float separation = 0.0f; ///< m, negative while the shapes overlap
};

/// A new contact between two colliders, as the receiving collider sees it. A pair enters when it
/// first presses together and stays in contact (no new enter) while Bullet keeps contact points
/// for it, that is until the shapes part by about 2 cm.
class Collision
{
public:
    Collider* collider = nullptr;       ///< the other collider
    Rigidbody* rigidbody = nullptr;     ///< the other collider's attached rigid body (null when static)
    GameObject* gameObject = nullptr;   ///< the other collider's object
    std::vector<ContactPoint> contacts; ///< at least one
    /// m/s, linear velocity of this collider's body minus the other's, before the internal step of
    /// first contact (a static collider counts as still).
    glm::vec3 relativeVelocity{0.0f};
    /// N s, the normal impulses applied to this collider's body at the contact points in that step.
    glm::vec3 impulse{0.0f};
};

} // namespace Corvel
