/*
 * Gives each collider's settings to a field visitor, finds the body it belongs to, measures its
 * world bounds and ties its enabled state to the physics world. Enabling registers the collider
 * with the runtime's world, if there is one; disabling goes back through the body held in m_body,
 * so the two must stay paired. The derived shapes add their own fields after the shared ones.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <limits>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace Corvel
{

void Collider::Fields(FieldVisitor& v)
{
    v("isTrigger", isTrigger);
    v("center", center);
    v("material", material);
    v.LimitEach("center", center, -kMaxExtent, kMaxExtent);
}

Rigidbody* Collider::attachedRigidbody() const
{
    // A registered collider with an owner answers directly. Otherwise the parents are searched,
    // which also covers a collider not yet in a world; the result can be null.
    if (m_body && m_body->owner != nullptr)
    {
        return m_body->owner->component;
    }
    return gameObject().GetComponentInParent<Rigidbody>();
}

std::pair<glm::vec3, glm::vec3> Collider::bounds() const
{
    // The shape's local box (centre and half size), then its eight corners through the transform.
    glm::vec3 middle = center;
    glm::vec3 half{0.0f};
    if (const auto* box = dynamic_cast<const BoxCollider*>(this))
    {
        // The absolute value keeps the half size positive when a size is negative.
        half = 0.5f * glm::abs(box->size);
    }
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(this))
    {
        half = glm::vec3(sphere->radius);
    }
    else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(this))
    {
        // A capsule is never shorter than its two caps: radius 0.5 with height 0.5 gives a half
        // height of 0.5, not 0.25.
        half = glm::vec3(capsule->radius, std::max(0.5f * capsule->height, capsule->radius), capsule->radius);
    }
    else if (const auto* cylinder = dynamic_cast<const CylinderCollider*>(this))
    {
        half = glm::vec3(cylinder->radius, 0.5f * cylinder->height, cylinder->radius);
    }
    else if (const auto* mesh = dynamic_cast<const MeshCollider*>(this); mesh != nullptr && mesh->sharedMesh)
    {
        const auto& vertices = mesh->sharedMesh->vertices;
        // Without vertices the half size stays zero, so the bounds shrink to the transformed
        // centre.
        if (!vertices.empty())
        {
            glm::vec3 low(std::numeric_limits<float>::max());
            glm::vec3 high(std::numeric_limits<float>::lowest());
            for (const glm::vec3& vertex : vertices)
            {
                low = glm::min(low, vertex);
                high = glm::max(high, vertex);
            }
            middle += 0.5f * (low + high);
            half = 0.5f * (high - low);
        }
    }
    const Transform& t = transform();
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three low bits choose the signs of x, y and z: corner 5 (binary 101) is (+1, -1,
        // +1). A rotation can make any corner the outermost, so all eight are tested.
        const glm::vec3 sign((corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                             (corner & 4) != 0 ? 1.0f : -1.0f);
        const glm::vec3 world = t.TransformPoint(middle + sign * half);
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
    return {low, high};
}

void Collider::OnEnable()
{
    if (PhysicsWorld* world = runtime().SystemOrNull<PhysicsWorld>())
    {
        world->impl().Register(*this);
    }
}

void Collider::OnDisable()
{
    if (m_body)
    {
        m_body->world->Unregister(*this);
    }
}

void BoxCollider::Fields(FieldVisitor& v)
{
    Collider::Fields(v);
    v("size", size);
    v.LimitEach("size", size, 0, kMaxExtent);
}

void SphereCollider::Fields(FieldVisitor& v)
{
    Collider::Fields(v);
    v("radius", radius);
    v.Limit("radius", radius, 0, kMaxExtent);
}

void CapsuleCollider::Fields(FieldVisitor& v)
{
    Collider::Fields(v);
    v("radius", radius);
    v("height", height);
    v.Limit("radius", radius, 0, kMaxExtent);
    v.Limit("height", height, 0, kMaxExtent);
}

void CylinderCollider::Fields(FieldVisitor& v)
{
    Collider::Fields(v);
    v("radius", radius);
    v("height", height);
    v.Limit("radius", radius, 0, kMaxExtent);
    v.Limit("height", height, 0, kMaxExtent);
}

void MeshCollider::Fields(FieldVisitor& v)
{
    // The mesh comes from code (the board generator), not from content.
    Collider::Fields(v);
}

} // namespace Corvel
