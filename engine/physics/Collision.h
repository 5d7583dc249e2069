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
    glm::vec3 point{0.0f};  ///< world position of the contact
    glm::vec3 normal{0.0f}; ///< world normal, pointing from the other collider towards this one
    float separation = 0.0f;
};

/// A new contact between two colliders, as the receiving collider sees it.
class Collision
{
public:
    Collider* collider = nullptr;       ///< the other collider
    Rigidbody* rigidbody = nullptr;     ///< the other collider's attached rigid body (null when static)
    GameObject* gameObject = nullptr;   ///< the other collider's object
    std::vector<ContactPoint> contacts; ///< at least one
    glm::vec3 relativeVelocity{
        0.0f};               ///< velocity of this body relative to the other, at the first step of contact
    glm::vec3 impulse{0.0f}; ///< total impulse applied at the contact in that step (N s)
};

} // namespace Corvel
