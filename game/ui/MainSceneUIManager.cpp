/*
 * Asks before quitting when the root panel is left, and gives access to the scene manager by its
 * concrete type.
 */
#include "game/ui/MainSceneUIManager.h"

#include "game/app/MainSceneManager.h"
#include "game/ui/LeaveGamePopup.h"

namespace Corvel::UI
{

void MainSceneUIManager::OnLeaveRootPanel()
{
    OpenPopup<LeaveGamePopup>(0.0f, false);
}

MainSceneManager* MainSceneUIManager::mainSceneManager() const
{
    // Null when the scene manager is of another type.
    return dynamic_cast<MainSceneManager*>(sceneManager());
}

} // namespace Corvel::UI
