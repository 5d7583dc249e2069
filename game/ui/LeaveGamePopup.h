#pragma once

#include "game/ui/AConfirmPopup.h"

namespace Corvel::UI
{

/// "Leave the game?" at the root of the menus: yes quits (the save is written first), no closes.
class LeaveGamePopup : public AConfirmPopup
{
    CORVEL_COMPONENT(LeaveGamePopup)
public:
    void OnAcceptButtonPressed() override;
    void OnDeclineButtonPressed() override;

protected:
    void Awake() override;

private:
    void BuildLook();
};

} // namespace Corvel::UI
