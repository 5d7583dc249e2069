/*
 * Ties the close button's click to an animated, undelayed close for as long as the popup exists.
 */
#include "game/ui/AClosablePopup.h"

#include "engine/core/FieldVisitor.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void AClosablePopup::Fields(FieldVisitor& v)
{
    AUIPopup::Fields(v);
    v("m_closeButton", m_closeButton);
}

void AClosablePopup::Awake()
{
    if (PushButton* button = m_closeButton.get())
    {
        m_closeClick = button->onClick.Subscribe([this] { OnCloseButtonPressed(); });
    }
}

void AClosablePopup::OnDestroy()
{
    // The handler captures this, so it must not outlive the popup.
    m_closeClick.Reset();
}

void AClosablePopup::OnCloseButtonPressed()
{
    Close(0.0f, false);
}

} // namespace Corvel::UI
