/*
 * Connects the main scene to the configuration, the UI and the rating prompt. Start either
 * configures at once or waits for the config's onInitialized event, and both ways lead to
 * OnConfigured, which sets the pad's aiming reach and then opens the main panel. The scene is
 * reported ready without waiting for that event.
 */
#include "game/app/MainSceneManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/RatingPopup.h"

namespace Corvel
{

void MainSceneManager::Fields(FieldVisitor& v)
{
    ASceneManager::Fields(v);
    v("gameManager", gameManager);
}

UI::MainSceneUIManager* MainSceneManager::mainUI() const
{
    // Null when there is no UI manager or it is of another type.
    return dynamic_cast<UI::MainSceneUIManager*>(UI());
}

void MainSceneManager::Start()
{
    if (GameConfig* config = ApplicationManager::configOrNull();
        config != nullptr && !config->isInitialized())
    {
        m_configInitialized = config->onInitialized.Subscribe([this] { OnConfigured(); });
    }
    else if (config != nullptr)
    {
        OnConfigured();
    }
    UI::AUIManager* ui = UI();
    // The popup is optional, so its presence is asked before it is fetched.
    if (UI::RatingPopup* rating = ui != nullptr && ui->HasPopup(UI::RatingPopup::kTypeName)
                                      ? ui->GetPopup<UI::RatingPopup>()
                                      : nullptr)
    {
        if (AStoreRatingPrompt* prompt = ApplicationManager::ratingPrompt())
        {
            prompt->SetAlertAdapter(&rating->alertAdapter());
        }
    }
    SetSceneReady();
}

void MainSceneManager::OnDestroy()
{
    // The subscribed lambda holds this, so it is dropped before the object goes away.
    m_configInitialized.Reset();
    ASceneManager::OnDestroy();
}

void MainSceneManager::OnConfigured()
{
    ApplyPadAimReach();
    OpenMainPanel();
}

void MainSceneManager::ApplyPadAimReach()
{
    const GameSettings& game = ApplicationManager::config().game;
    InputSystem* input = runtime().SystemOrNull<InputSystem>();
    // A percentage of zero or less leaves the pad's reach as it was; 30 and 20 give a reach of 0.3
    // by 0.2.
    if (input == nullptr || game.percentOfScreenWidthUseToAim <= 0 || game.percentOfScreenHeightUseToAim <= 0)
    {
        return;
    }
    // A full deflection of the aiming stick is a full pull of a finger.
    input->padAim.reach = glm::vec2(static_cast<float>(game.percentOfScreenWidthUseToAim),
                                    static_cast<float>(game.percentOfScreenHeightUseToAim)) /
                          100.0f;
}

void MainSceneManager::OpenMainPanel()
{
    if (UI::AUIManager* ui = UI();
        ui != nullptr && ui->OpenPanel(kMainPanelClass, 0.0f, false, true, false, false, true))
    {
        m_mainPanelOpened = true;
    }
}

void MainSceneManager::OnQuit()
{
    ApplicationManager::Quit();
}

} // namespace Corvel
