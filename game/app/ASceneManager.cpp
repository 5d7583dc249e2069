#include "game/app/ASceneManager.h"

#include "engine/core/FieldVisitor.h"
#include "game/app/ApplicationManager.h"
#include "game/ui/AUIManager.h"

namespace Corvel
{

void ASceneManager::Fields(FieldVisitor& v)
{
    v("m_UIManager", m_UIManager);
}

void ASceneManager::Awake()
{
    if (!ApplicationManager::isInitialized())
    {
        // A later scene started alone: the first scene brings the application manager.
        ApplicationManager::LoadScene(SceneName::InitScene);
        return;
    }
    ApplicationManager::SetCurrentSceneManager(this);
    if (UI::AUIManager* ui = m_UIManager.get())
    {
        ui->SetSceneManager(this);
    }
}

void ASceneManager::OnDestroy()
{
    if (ApplicationManager::currentSceneManager() == this)
    {
        ApplicationManager::SetCurrentSceneManager(nullptr);
    }
}

UI::AUIManager* ASceneManager::UI() const
{
    return m_UIManager.get();
}

// Ads come with the ads agent's screens; until then nothing is ever shown.
bool ASceneManager::ShowInterstitial(const std::string&)
{
    return false;
}

bool ASceneManager::ShowRewardedVideo(RewardedAdCallback, const std::string&)
{
    return false;
}

void ASceneManager::CloseActivePopup(bool _force)
{
    if (UI::AUIManager* ui = UI())
    {
        ui->CloseActivePopup(_force);
    }
}

void ASceneManager::ShowBanner() {}

void ASceneManager::HideBanner() {}

} // namespace Corvel
