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

/// Tests only the hit collider's layer against the ray's mask: Bullet's own filter would also
/// test the object's collision mask against the ray, so an object that ignores the ray's layer
/// in the collision matrix would hide from rays.
class LayerRayCallback final : public btCollisionWorld::RayResultCallback
{
public:
    LayerRayCallback(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers, bool all)
        : m_from(from), m_to(to), m_mask(mask), m_hitTriggers(hitTriggers), m_all(all)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* link = static_cast<const PhysicsLink*>(object->getUserPointer());
        return link != nullptr && (m_hitTriggers || !link->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int index = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Collider::Body* c = ResolveCollider(result.m_collisionObject, index);
        if (c == nullptr)
        {
            return m_closestHitFraction;
        }
        const int layer = c->component->gameObject().layer();
        if (((m_mask >> static_cast<unsigned>(layer)) & 1u) == 0u)
        {
            return m_closestHitFraction;
        }
        const btScalar fraction = result.m_hitFraction;
        if (!m_all && fraction >= m_closestHitFraction)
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
        if (m_all)
        {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        m_closestHitFraction = fraction;
        m_collisionObject = result.m_collisionObject;
        hits.assign(1, hit);
        return fraction;
    }

    std::vector<RaycastHit> hits;

private:
    btVector3 m_from;
    btVector3 m_to;
    LayerMask m_mask;
    bool m_hitTriggers;
    bool m_all;
};
} // namespace

void PhysicsWorld::Impl::QueryRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  LayerMask layerMask, bool hitTriggers, bool all,
                                  std::vector<RaycastHit>& hits)
{
    hits.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f))
    {
        return;
    }
    // Objects moved since the last step are where the game put them.
    Sync(false);
    const float reach = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * reach);
    LayerRayCallback callback(from, to, layerMask, hitTriggers, all);
    world->rayTest(from, to, callback);
    hits = std::move(callback.hits);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
}

} // namespace Corvel
