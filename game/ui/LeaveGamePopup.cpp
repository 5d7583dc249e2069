/*
 * Asks the player whether to quit and draws its own frame, question and buttons when none are set.
 * Both answers run the base popup's handling first; then yes quits the application and no makes
 * sure the popup closes.
 */
#include "game/ui/LeaveGamePopup.h"

#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationManager.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void LeaveGamePopup::BuildLook()
{
    GameObject& self = gameObject();
    GameObject& body = PopupLook::Frame(self, glm::vec2(0.0f), glm::vec2(860.0f, 600.0f));
    PopupLook::Label(body, "Question", "LEAVE THE GAME?", glm::vec2(0.0f, 120.0f), glm::vec2(760.0f, 180.0f),
                     68.0f);
    m_acceptButton =
        Ref<PushButton>(&PopupLook::Button(body, "AcceptButton", "YES", glm::vec2(180.0f, -140.0f),
                                           glm::vec2(320.0f, 140.0f), PopupLook::kDecline));
    m_declineButton =
        Ref<PushButton>(&PopupLook::Button(body, "DeclineButton", "NO", glm::vec2(-180.0f, -140.0f),
                                           glm::vec2(320.0f, 140.0f), PopupLook::kAccept));
    m_blockClickGO = Ref<GameObject>(&PopupLook::ClickBlocker(self));
}

void LeaveGamePopup::Awake()
{
    // One button already set is enough to keep the existing look. Building comes before the base
    // Awake, so the base finds the references filled.
    if (!m_acceptButton && !m_declineButton)
    {
        BuildLook();
    }
    AConfirmPopup::Awake();
}

void LeaveGamePopup::OnAcceptButtonPressed()
{
    AConfirmPopup::OnAcceptButtonPressed();
    ApplicationManager::Quit();
}

void LeaveGamePopup::OnDeclineButtonPressed()
{
    AConfirmPopup::OnDeclineButtonPressed();
    // A "no" that left the question on screen would strand the player on it.
    if (!hideEnding() && !hiding() && gameObject().activeInHierarchy())
    {
        // Reached only when the base handler left the popup active and not hiding, so it is not
        // closed twice.
        Close(0.0f, false);
    }
}

} // namespace Corvel::UI
