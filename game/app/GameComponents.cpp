#include "game/app/GameComponents.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/app/ApplicationManager.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"

namespace Corvel
{

void RegisterGameComponents()
{
    ComponentRegistry::Register<VirtualCamera>();
    ComponentRegistry::Register<Light>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CapsuleCollider>();
    ComponentRegistry::Register<CylinderCollider>();
    ComponentRegistry::Register<MeshCollider>();
    ComponentRegistry::Register<Rigidbody>();
    ComponentRegistry::Register<ApplicationManager>();
    ComponentRegistry::Register<GameManager>();
    ComponentRegistry::Register<Level>();
}

} // namespace Corvel
