#include "game/devtools/PracticeOpener.h"

#include "engine/core/GameObject.h"
#include "game/app/ASceneManager.h"
#include "game/app/ApplicationManager.h"
#include "game/ui/AUIManager.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{

void PracticeOpener::Update()
{
    if (m_done)
    {
        return;
    }
    ASceneManager* scene = ApplicationManager::currentSceneManager();
    UI::AUIManager* ui = scene != nullptr ? scene->UI() : nullptr;
    if (ui == nullptr || !ui->HasPanel(kPracticePanelClass))
    {
        return;
    }
    // The menu first, with its show finished and nothing over it (the daily gift waits for an
    // answer), so going back finds it in the history.
    const UI::AUIPanel* current = ui->currentPanel();
    if (current == nullptr || current->GetType() != kMainPanelClass || current->showing() ||
        ui->activePopup() != nullptr)
    {
        return;
    }
    ui->OpenPanel(kPracticePanelClass);
    m_done = true;
}

} // namespace Corvel
