#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/app/MainSceneManager.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MainSceneUIRoot.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "support/GameWorld.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI::Testing
{

/// Stands in for the match's panel, by its class name.
class StandInGamePanel : public CountingPanel
{
    CORVEL_COMPONENT(GamePanel)
};

/// The booted game with the interface it builds itself, plus a stand-in "GamePanel".
class MainMenu
{
public:
    explicit MainMenu(Corvel::Testing::GameWorld::Setup setup = {}) : game(std::move(setup))
    {
        GameObject* object = game.world().runtime().FindObject("MainSceneUI");
        root = object != nullptr ? object->GetComponent<MainSceneUIRoot>() : nullptr;
        if (root == nullptr)
        {
            return;
        }
        ui = root->ui();
        main = root->mainPanel();
        GameObject& panelObject = PopupLook::Stretch(ui->gameObject(), "GamePanel").gameObject();
        panelObject.SetActive(false);
        gamePanel = panelObject.AddComponent<StandInGamePanel>();
        ui->AddPanel(*gamePanel);
    }

    /// Steps until the menu has finished its show.
    bool StepUntilShown()
    {
        return game.world().StepUntil([this] { return main->gameObject().activeSelf() && !main->showing(); },
                                      600);
    }
    /// Steps until the level is in place and has found its opponent.
    bool StepUntilLevelReady()
    {
        return game.world().StepUntil(
            []
            {
                GameManager* manager = GameManager::Instance();
                return manager != nullptr && manager->level() != nullptr && !manager->inLoading() &&
                       !manager->level()->searchingForOpponent();
            },
            1200);
    }
    void Wait(double seconds) { game.world().StepSeconds(seconds); }
    /// Presses and lifts a finger on the centre of an element with a graphic.
    void Tap(const GameObject& element)
    {
        game.touches().Down(1, ScreenCentre(element));
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
    }
    /// Switches the menu off and on, as a return to it does.
    void Reenable()
    {
        main->gameObject().SetActive(false);
        main->gameObject().SetActive(true);
    }

    Corvel::Testing::GameWorld game;
    MainSceneUIRoot* root = nullptr;
    MainSceneUIManager* ui = nullptr;
    MainPanel* main = nullptr;
    StandInGamePanel* gamePanel = nullptr;
};

} // namespace Corvel::UI::Testing
