/*
 * Runs a panel's show and hide as coroutines: the parts move in or out, a timed wait covers the
 * movement, and a virtual hook closes the sequence. ShowPanel and HidePanel stop the current
 * sequence before starting their own, so a new request replaces the old one. The show ends by
 * allowing clicks through the blocker object; the hide blocks them first and ends by deactivating
 * the panel and raising its event.
 */
#include "game/ui/AUIPanel.h"

#include "engine/core/FieldVisitor.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/ui/AUIManager.h"
#include "game/ui/MoveAndFadeRectTransform.h"

namespace Corvel::UI
{

void AUIPanel::Fields(FieldVisitor& v)
{
    v("m_showDuration", m_showDuration);
    v.Limit("m_showDuration", m_showDuration, 0.0, 60.0);
    v("m_hideDuration", m_hideDuration);
    v.Limit("m_hideDuration", m_hideDuration, 0.0, 60.0);
    v("m_containerMoveArray", m_containerMoveArray);
    v("m_blockClickGO", m_blockClickGO);
}

void AUIPanel::Awake()
{
    ResetToHiddenValue();
}

void AUIPanel::ResetToHiddenValue()
{
    SetContainerVisible(false, true);
}

void AUIPanel::SetContainerVisible(bool visible, bool instant)
{
    for (const auto& part : m_containerMoveArray)
    {
        // Parts that are gone or inactive in the hierarchy are skipped and keep the state they
        // had.
        if (MoveAndFadeRectTransform* move = part.get();
            move != nullptr && move->gameObject().activeInHierarchy())
        {
            move->SetVisible(visible, instant);
        }
    }
}

void AUIPanel::Close(float delay, bool instant)
{
    HidePanel(delay, instant);
}

void AUIPanel::ShowPanel(float delay, bool instant)
{
    m_sequences.Stop(*this);
    m_sequences.show = StartCoroutine(ShowPanelCR(delay, instant));
}

void AUIPanel::HidePanel(float delay, bool instant)
{
    m_sequences.Stop(*this);
    m_sequences.hide = StartCoroutine(HidePanelCR(delay, instant));
}

Coroutine AUIPanel::ShowPanelCR(float delay, bool instant)
{
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    SetContainerVisible(true, instant);
    if (!instant)
    {
        co_await WaitForSeconds(m_showDuration);
    }
    // Cleared before the hook, so showing() is already false when OnShowFinished runs.
    m_sequences.show = {};
    OnShowFinished();
}

void AUIPanel::OnShowFinished()
{
    SetCanClick(true);
}

Coroutine AUIPanel::HidePanelCR(float delay, bool instant)
{
    // Clicks stop before the delay, not when the parts start to move.
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    SetContainerVisible(false, instant);
    // Waited even for an instant hide: with a delay of 0.5 s and the default 0.4 s, the parts go
    // at 0.5 s and the object at 0.9 s.
    co_await WaitForSeconds(m_hideDuration);
    m_sequences.hide = {};
    OnHideFinished();
}

void AUIPanel::OnHideFinished()
{
    gameObject().SetActive(false);
    OnCloseAnimationFinishedAction.Raise();
}

void AUIPanel::SetUIManager(AUIManager* manager)
{
    m_uiManager = Ref<AUIManager>(manager);
}

bool AUIPanel::CanClick() const
{
    return ShowHideState::CanClick(m_blockClickGO);
}

void AUIPanel::SetCanClick(bool canClick)
{
    ShowHideState::SetCanClick(m_blockClickGO, canClick);
}

const GameSettings* AUIPanel::gameConfig()
{
    // The result points into the configuration record; it is not a copy.
    const GameConfig* config = ApplicationManager::configOrNull();
    return config != nullptr ? &config->game : nullptr;
}

const ApplicationConfig* AUIPanel::appConfig()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    return config != nullptr ? &config->application : nullptr;
}

const GameAssets* AUIPanel::gameAssets()
{
    return ApplicationManager::assetsOrNull();
}

GameDatas* AUIPanel::gameData()
{
    return ApplicationManager::datasOrNull();
}

} // namespace Corvel::UI
