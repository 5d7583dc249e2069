#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameConfig.h"
#include "game/app/MainSceneManager.h"
#include "game/ui/LeaveGamePopup.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/RatingPopup.h"
#include "game/ui/SettingsPopup.h"
#include "support/GameWorld.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI::Testing
{

/// The main menu's panel as the scene manager opens it, by its class name.
class MainTestPanel : public CountingPanel
{
    CORVEL_COMPONENT(MainPanel)
};

/// The booted game with the main scene's interface added: a screen canvas holding a main-scene UI
/// manager with the main panel and the settings, rating and leave-game popups as they draw
/// themselves, and a main scene manager over it.
class MainSceneUI
{
public:
    explicit MainSceneUI(bool waitForConfiguration = true, Corvel::Testing::GameWorld::Setup setup = {})
        : game(WithoutTheGamesMenu(std::move(setup)))
    {
        if (waitForConfiguration)
        {
            StepUntilConfigured();
        }
        Runtime& runtime = game.world().runtime();
        GameObject& canvasObject = runtime.CreateObject("MenuCanvas");
        canvasObject.AddComponent<Canvas>()->sortingOrder = 10;
        canvasObject.AddComponent<RectTransform>();
        // The manager's object covers the screen, so its popups' backdrops do.
        GameObject& managerObject = PopupLook::Stretch(canvasObject, "UI").gameObject();
        managerObject.SetActive(false);
        ui = managerObject.AddComponent<MainSceneUIManager>();
        main = Add<MainTestPanel>(managerObject, "MainPanel");
        ui->m_panels = {Ref<AUIPanel>(main)};
        settings = Add<SettingsPopup>(managerObject, "SettingsPopup");
        rating = Add<RatingPopup>(managerObject, "RatingPopup");
        leave = Add<LeaveGamePopup>(managerObject, "LeaveGamePopup");
        ui->m_popups = {Ref<AUIPopup>(settings), Ref<AUIPopup>(rating), Ref<AUIPopup>(leave)};
        managerObject.SetActive(true);
        GameObject& sceneObject = runtime.CreateObject("SceneManager");
        sceneObject.SetActive(false);
        sceneManager = sceneObject.AddComponent<MainSceneManager>();
        sceneManager->m_UIManager = Ref<AUIManager>(ui);
        sceneObject.SetActive(true);
    }

    bool StepUntilConfigured()
    {
        return game.world().StepUntil([] { return ApplicationManager::config().isInitialized(); }, 600);
    }
    void Wait(double seconds) { game.world().StepSeconds(seconds); }
    /// Presses and lifts a finger on the centre of an element with a graphic.
    void Tap(const GameObject& element)
    {
        const glm::vec2 at = ScreenCentre(element);
        game.touches().Down(1, at);
        game.world().Step();
        game.touches().Up(1);
        game.world().Step();
    }
    void Press(KeyCode key)
    {
        game.touches().KeyDown(key);
        game.world().Step();
        game.touches().KeyUp(key);
        game.world().Step();
    }
    /// Opens a popup and waits for its show to end.
    template <class T> T* Open()
    {
        T* popup = ui->OpenPopup<T>();
        Wait(0.5);
        return popup;
    }

    Corvel::Testing::GameWorld game;
    MainSceneUIManager* ui = nullptr;
    MainTestPanel* main = nullptr;
    SettingsPopup* settings = nullptr;
    RatingPopup* rating = nullptr;
    LeaveGamePopup* leave = nullptr;
    MainSceneManager* sceneManager = nullptr;

private:
    /// The booted game builds its own interface; these scenes put theirs in its place.
    static Corvel::Testing::GameWorld::Setup WithoutTheGamesMenu(Corvel::Testing::GameWorld::Setup setup)
    {
        setup.mainMenu = false;
        return setup;
    }

    template <class T> T* Add(GameObject& parent, const char* name)
    {
        GameObject& object = game.world().runtime().CreateObject(name, &parent);
        object.SetActive(false);
        return object.AddComponent<T>();
    }
};

} // namespace Corvel::UI::Testing
