#include "game/app/GameComponents.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/app/ApplicationManager.h"
#include "game/board/BoardGenerator.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/presentation/Character.h"
#include "game/presentation/CharacterModel.h"
#include "game/presentation/FXManager.h"
#include "game/presentation/SearchOverlay.h"

namespace Corvel
{

void RegisterGameComponents()
{
    ComponentRegistry::Register<VirtualCamera>();
    ComponentRegistry::Register<Light>();
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<ApplicationManager>();
    ComponentRegistry::Register<GameManager>();
    ComponentRegistry::Register<Level>();
    ComponentRegistry::Register<BoardGenerator>();
    ComponentRegistry::Register<Spline>();
    ComponentRegistry::Register<SplineFollower>();
    ComponentRegistry::Register<FXManager>();
    ComponentRegistry::Register<Character>();
    ComponentRegistry::Register<CharacterModel>();
    ComponentRegistry::Register<SearchOverlay>();
}

} // namespace Corvel
