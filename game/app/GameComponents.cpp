/*
 * Fills the component registry with the engine and game component types, so that objects described
 * by name in templates can be turned into instances. The content loader calls it first, because
 * its disc and level checks create components through the registry and test their C++ type. It
 * keeps no state of its own, and it runs again with every content load.
 */
#include "game/app/GameComponents.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/app/ApplicationManager.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/Marble.h"
#include "game/match/ScoreContainer.h"
#include "game/match/ScoreFeedback.h"
#include "game/match/Target.h"
#include "game/presentation/DiscSkin.h"
#include "game/presentation/SurfaceMaterial.h"
#include "game/presentation/TextLabel.h"
#include "game/presentation/WorldFadeGroup.h"

namespace Corvel
{

void RegisterGameComponents()
{
    // The type is given only as a template argument, so a new component needs both its header
    // above and a line here before templates can rely on its name.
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
    ComponentRegistry::Register<Disc>();
    ComponentRegistry::Register<Marble>();
    ComponentRegistry::Register<Target>();
    ComponentRegistry::Register<ScoreFeedback>();
    ComponentRegistry::Register<ScoreContainer>();
    ComponentRegistry::Register<DiscSkin>();
    ComponentRegistry::Register<SurfaceMaterial>();
    ComponentRegistry::Register<TextLabel>();
    ComponentRegistry::Register<WorldFadeGroup>();
}

} // namespace Corvel
