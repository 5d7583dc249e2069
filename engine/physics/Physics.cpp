/*
 * Forwards the game's static physics calls to the PhysicsWorld of the current runtime. Each call
 * looks the world up again through world(), so no pointer outlives a change of runtime here. A
 * missing world is handled in this layer, by a default value, an empty result or a warning.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Corvel
{

Rigidbody* RaycastHit::rigidbody() const
{
    // Worked out on request from the collider, so the collider must still exist when this is
    // called.
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

glm::vec3 Physics::gravity()
{
    const PhysicsWorld* w = Physics::world();
    return w != nullptr ? w->gravity() : kDefaultGravity;
}

void Physics::SetGravity(const glm::vec3& gravity)
{
    if (PhysicsWorld* w = Physics::world())
    {
        w->SetGravity(gravity);
        return;
    }
    Log::Warning("Physics", "SetGravity(): no physics world runs");
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, bool hitTriggers)
{
    PhysicsWorld* w = Physics::world();
    // Without a world the call returns false and leaves `hit` as the caller passed it.
    return w != nullptr && w->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask layerMask, bool hitTriggers)
{
    PhysicsWorld* w = Physics::world();
    if (w == nullptr)
    {
        return {};
    }
    return w->RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (PhysicsWorld* w = Physics::world())
    {
        w->IgnoreLayerCollision(layerA, layerB, ignore);
        return;
    }
    Log::Warning("Physics", "IgnoreLayerCollision(): no physics world runs");
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    const PhysicsWorld* w = Physics::world();
    return w != nullptr && w->GetIgnoreLayerCollision(layerA, layerB);
}

PhysicsWorld* Physics::world()
{
    // Null covers two cases: no current runtime, or a runtime that has no physics world.
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? runtime->SystemOrNull<PhysicsWorld>() : nullptr;
}

} // namespace Corvel
