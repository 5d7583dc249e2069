/*
 * Drives a popup by activation and timers. Enabling the object announces it, and the show and hide
 * coroutines keep clicks blocked while they wait. The hide ends by deactivating the object, which
 * runs OnDisable and its closing events, so a popup switched off directly reports its closing too.
 */
#include "game/ui/AUIPopup.h"

#include "engine/core/FieldVisitor.h"
#include "game/ui/AUIManager.h"

namespace Corvel::UI
{

void AUIPopup::Fields(FieldVisitor& v)
{
    v("m_showDuration", m_showDuration);
    v.Limit("m_showDuration", m_showDuration, 0.0, 60.0);
    v("m_hideDuration", m_hideDuration);
    v.Limit("m_hideDuration", m_hideDuration, 0.0, 60.0);
    v("m_blockClickGO", m_blockClickGO);
}

void AUIPopup::OnEnable()
{
    onPopupOpened.Raise(this);
}

void AUIPopup::OnDisable()
{
    // The object can go inactive in mid-sequence, so the handles are dropped here as well;
    // showing() and hiding() then read false.
    m_sequences.show = {};
    m_sequences.hide = {};
    onPopupClosed.Raise(this);
    onClosed.Raise();
    // Listeners serve one closing; a reopened popup starts with none.
    onClosed.Clear();
}

void AUIPopup::ShowPopup(float delay, bool instant)
{
    m_sequences.Stop(*this);
    m_sequences.show = StartCoroutine(ShowPopupCR(delay, instant));
}

void AUIPopup::Close(float delay, bool instant)
{
    // A popup that is already inactive gets no sequence and raises no further events.
    if (!gameObject().activeInHierarchy())
    {
        return;
    }
    m_sequences.Stop(*this);
    m_sequences.hide = StartCoroutine(HidePopupCR(delay, instant));
}

Coroutine AUIPopup::ShowPopupCR(float delay, bool instant)
{
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    if (!instant)
    {
        co_await WaitForSeconds(m_showDuration);
    }
    ShowSequenceEnded();
    OnShowFinished();
}

void AUIPopup::OnShowFinished()
{
    SetCanClick(true);
}

Coroutine AUIPopup::HidePopupCR(float delay, bool instant)
{
    (void)instant; // the hide always lasts its duration, so the look can finish
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    co_await WaitForSeconds(m_hideDuration);
    HideSequenceEnded();
    OnHideFinished();
}

void AUIPopup::OnHideFinished()
{
    gameObject().SetActive(false);
}

void AUIPopup::SetUIManager(AUIManager* manager)
{
    m_uiManager = Ref<AUIManager>(manager);
}

bool AUIPopup::CanClick() const
{
    return ShowHideState::CanClick(m_blockClickGO);
}

void AUIPopup::SetCanClick(bool canClick)
{
    ShowHideState::SetCanClick(m_blockClickGO, canClick);
}

} // namespace Corvel::UI
