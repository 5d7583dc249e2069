#pragma once

#include "game/ui/AUIManager.h"

namespace Corvel
{
class MainSceneManager;
}

namespace Corvel::UI
{

/// The main scene's UI manager: a back press at the root asks whether to leave the game.
class MainSceneUIManager : public AUIManager
{
    CORVEL_COMPONENT(MainSceneUIManager)
public:
    void OnLeaveRootPanel() override;
    /// The scene manager as the main scene's, or null.
    MainSceneManager* mainSceneManager() const;
};

} // namespace Corvel::UI
