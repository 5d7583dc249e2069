#pragma once

#include "game/ui/AClosablePopup.h"

namespace Corvel::UI
{

/// A question with an accept and a decline button. The buttons only report (onConfirm,
/// onDecline); subclasses decide whether they close it. A popup closed by any route reports a
/// decline as its hide ends, once.
class AConfirmPopup : public AClosablePopup
{
public:
    Event<> onConfirm;
    Event<> onDecline;

    Ref<PushButton> m_acceptButton;
    Ref<PushButton> m_declineButton;

    void Fields(FieldVisitor& v) override;
    virtual void OnAcceptButtonPressed();
    virtual void OnDeclineButtonPressed();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnHideFinished() override;
    /// The decline is being reported by the end of the hide.
    bool hideEnding() const { return m_hideEnding; }

private:
    bool m_hideEnding = false;
    Subscription m_acceptClick;
    Subscription m_declineClick;
};

} // namespace Corvel::UI
