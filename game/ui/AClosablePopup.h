#pragma once

#include "game/ui/AUIPopup.h"

namespace Corvel::UI
{

class PushButton;

/// A popup the player may close: with its close button or the back key.
class AClosablePopup : public AUIPopup
{
public:
    Ref<PushButton> m_closeButton; ///< optional

    void Fields(FieldVisitor& v) override;
    bool IsClosable() const override { return true; }
    virtual void OnCloseButtonPressed();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Subscription m_closeClick;
};

} // namespace Corvel::UI
