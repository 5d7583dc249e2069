#include "game/app/MainSceneManager.h"

#include "engine/core/FieldVisitor.h"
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
    return dynamic_cast<UI::MainSceneUIManager*>(UI());
}

void MainSceneManager::Start()
{
    if (GameConfig* config = ApplicationManager::configOrNull();
        config != nullptr && !config->isInitialized())
    {
        m_configInitialized = config->onInitialized.Subscribe([this] { OpenMainPanel(); });
    }
    else if (config != nullptr)
    {
        OpenMainPanel();
    }
    UI::AUIManager* ui = UI();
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
    m_configInitialized.Reset();
    ASceneManager::OnDestroy();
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
