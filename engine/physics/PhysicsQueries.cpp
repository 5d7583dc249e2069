#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Corvel
{

namespace
{
/// Rays reach no further than this (a ray "to infinity" still ends).
constexpr float kMaxRayLength = 1e5f;

bool InMask(LayerMask mask, const Collider::Body* collider)
{
    const int layer = collider->component->gameObject().layer();
    return ((mask >> static_cast<unsigned>(layer)) & 1u) != 0u;
}

/// Whether a ray through `mask` may hit anything of `object`: objects none of whose colliders is
/// on a layer of the mask are skipped before their shape is tested (a ray for the zones never
/// walks the board's triangles). A body's colliders may sit on different layers; each hit is
/// still tested with its own collider's layer.
bool MayHit(const btCollisionObject* object, LayerMask mask, bool hitTriggers)
{
    const auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
    if (link == nullptr || (!hitTriggers && link->trigger))
    {
        return false;
    }
    if (link->collider != nullptr)
    {
        return InMask(mask, link->collider);
    }
    if (link->body == nullptr)
    {
        return false;
    }
    return std::any_of(link->body->children.begin(), link->body->children.end(),
                       [mask](const Collider::Body* child)
                       { return child != nullptr && InMask(mask, child); });
}

/// Finds whether the bounds of an object a ray may hit come near a segment (the broadphase alone).
class NearBoundsCallback final : public btBroadphaseRayCallback
{
public:
    NearBoundsCallback(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers)
        : m_mask(mask), m_hitTriggers(hitTriggers)
    {
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        found = found ||
                MayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), m_mask, m_hitTriggers);
        return !found;
    }

    bool found = false;

private:
    LayerMask m_mask;
    bool m_hitTriggers;
};

/// Tests only the hit collider's layer against the ray's mask: Bullet's own filter would also
/// test the object's collision mask against the ray, so an object that ignores the ray's layer
/// in the collision matrix would hide from rays.
class LayerRayCallback final : public btCollisionWorld::RayResultCallback
{
public:
    /// `all`: every hit is added to it (in the order found); null: only the closest is kept.
    LayerRayCallback(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers,
                     std::vector<RaycastHit>* all)
        : m_from(from), m_to(to), m_mask(mask), m_hitTriggers(hitTriggers), m_all(all)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return MayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), m_mask, m_hitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int index = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Collider::Body* c = ResolveCollider(result.m_collisionObject, index);
        if (c == nullptr)
        {
            return m_closestHitFraction;
        }
        if (!InMask(m_mask, c))
        {
            return m_closestHitFraction;
        }
        const btScalar fraction = result.m_hitFraction;
        if (m_all == nullptr && fraction >= m_closestHitFraction)
        {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.length2() > 0.0f)
        {
            normal.normalize();
        }
        RaycastHit hit;
        hit.point = ToGlm(m_from.lerp(m_to, fraction));
        hit.normal = ToGlm(normal);
        hit.distance = fraction * (m_to - m_from).length();
        hit.collider = c->component;
        if (m_all != nullptr)
        {
            m_all->push_back(hit);
            return m_closestHitFraction;
        }
        m_closestHitFraction = fraction;
        m_collisionObject = result.m_collisionObject;
        closest = hit;
        return fraction;
    }

    RaycastHit closest; ///< without `all`, once hasHit()

private:
    btVector3 m_from;
    btVector3 m_to;
    LayerMask m_mask;
    bool m_hitTriggers;
    std::vector<RaycastHit>* m_all;
};
} // namespace

bool PhysicsWorld::Impl::QueryRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  LayerMask layerMask, bool hitTriggers, RaycastHit* closest,
                                  std::vector<RaycastHit>* all)
{
    if (all != nullptr)
    {
        all->clear();
    }
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f))
    {
        return false;
    }
    // Objects moved since the last step are where the game put them.
    if (owner.m_queryBatches == 0)
    {
        Sync(false);
    }
    const float reach = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * reach);
    LayerRayCallback callback(from, to, layerMask, hitTriggers, all);
    world->rayTest(from, to, callback);
    if (all != nullptr)
    {
        std::stable_sort(all->begin(), all->end(),
                         [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        return !all->empty();
    }
    if (!callback.hasHit() || closest == nullptr)
    {
        return false;
    }
    *closest = callback.closest;
    return true;
}

bool PhysicsWorld::AnyBoundsNearRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    float radius, LayerMask layerMask, bool hitTriggers)
{
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f))
    {
        return false;
    }
    if (m_queryBatches == 0)
    {
        m_impl->Sync(false);
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * std::min(maxDistance, kMaxRayLength));
    NearBoundsCallback callback(from, to, layerMask, hitTriggers);
    const btVector3 extent(radius, radius, radius);
    m_impl->broadphase->rayTest(from, to, callback, -extent, extent);
    return callback.found;
}

PhysicsWorld::QueryBatch::QueryBatch(PhysicsWorld* world) : m_world(world)
{
    if (m_world != nullptr && m_world->m_queryBatches++ == 0)
    {
        m_world->m_impl->Sync(false);
    }
}

PhysicsWorld::QueryBatch::~QueryBatch()
{
    if (m_world != nullptr)
    {
        --m_world->m_queryBatches;
    }
}

} // namespace Corvel
