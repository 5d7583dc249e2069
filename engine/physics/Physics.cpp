#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Corvel
{

Rigidbody* RaycastHit::rigidbody() const
{
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

glm::vec3 Physics::gravity()
{
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr ? w->gravity() : kDefaultGravity;
}

void Physics::SetGravity(const glm::vec3& gravity)
{
    if (PhysicsWorld* w = PhysicsWorld::Current())
    {
        w->SetGravity(gravity);
        return;
    }
    Log::Warning("Physics", "SetGravity(): no physics world runs");
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, bool hitTriggers)
{
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr && w->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask layerMask, bool hitTriggers)
{
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w == nullptr)
    {
        return {};
    }
    return w->RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (PhysicsWorld* w = PhysicsWorld::Current())
    {
        w->IgnoreLayerCollision(layerA, layerB, ignore);
        return;
    }
    Log::Warning("Physics", "IgnoreLayerCollision(): no physics world runs");
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    const PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr && w->GetIgnoreLayerCollision(layerA, layerB);
}

PhysicsWorld* Physics::world()
{
    return PhysicsWorld::Current();
}

} // namespace Corvel
