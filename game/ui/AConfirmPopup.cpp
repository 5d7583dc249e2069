/*
 * Passes two button clicks on as events and reports a decline when the hide ends, with each
 * override also running its base step.
 */
#include "game/ui/AConfirmPopup.h"

#include "engine/core/FieldVisitor.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void AConfirmPopup::Fields(FieldVisitor& v)
{
    AClosablePopup::Fields(v);
    v("m_acceptButton", m_acceptButton);
    v("m_declineButton", m_declineButton);
}

void AConfirmPopup::Awake()
{
    AClosablePopup::Awake();
    if (PushButton* accept = m_acceptButton.get())
    {
        m_acceptClick = accept->onClick.Subscribe([this] { OnAcceptButtonPressed(); });
    }
    if (PushButton* decline = m_declineButton.get())
    {
        m_declineClick = decline->onClick.Subscribe([this] { OnDeclineButtonPressed(); });
    }
}

void AConfirmPopup::OnDestroy()
{
    m_acceptClick.Reset();
    m_declineClick.Reset();
    AClosablePopup::OnDestroy();
}

void AConfirmPopup::OnAcceptButtonPressed()
{
    onConfirm.Raise();
}

void AConfirmPopup::OnDeclineButtonPressed()
{
    onDecline.Raise();
    // Clearing after the raise makes the report happen once: when the hide's end calls this again,
    // the listeners already told are gone.
    onDecline.Clear();
}

void AConfirmPopup::OnHideFinished()
{
    // The flag is up only during this call, so an override of the decline handler can tell the
    // hide's end from a click.
    m_hideEnding = true;
    OnDeclineButtonPressed();
    m_hideEnding = false;
    AClosablePopup::OnHideFinished();
}

void AConfirmPopup::OnDisable()
{
    onConfirm.Clear();
    onDecline.Clear();
    AClosablePopup::OnDisable();
}

} // namespace Corvel::UI
