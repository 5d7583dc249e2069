#include "game/app/GameComponents.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/app/ApplicationManager.h"
#include "game/board/BoardGenerator.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"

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
}

} // namespace Corvel
