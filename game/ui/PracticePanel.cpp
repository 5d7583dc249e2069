/*
 * Gives the player a slingshot on a practice board that exists only for the time the panel is in
 * use. ShowPanelCR spawns the board after its delay, and OnHideFinished or OnDestroy removes it,
 * with m_board as the single record of it. Closing goes through the UI manager when that knows the
 * main panel, and otherwise the panel hides itself.
 */
#include "game/ui/PracticePanel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/Slingshot.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void PracticePanel::Fields(FieldVisitor& v)
{
    AUIPanel::Fields(v);
    v("m_practiceTemplate", m_practiceTemplate);
    v("m_boardPosition", m_boardPosition);
    v("m_closeBtn", m_closeBtn);
}

void PracticePanel::BuildLook()
{
    GameObject& self = gameObject();
    // A panel created by a stretching helper already has its rectangle, so this only serves a bare
    // object.
    if (self.GetComponent<RectTransform>() == nullptr)
    {
        RectTransform* rect = self.AddComponent<RectTransform>();
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    // No backdrop: the board's touches go through to the slingshot.
    m_closeBtn =
        Ref<PushButton>(&PopupLook::Button(self, "Practice_CloseBtn", "X", glm::vec2(-420.0f, 820.0f),
                                           glm::vec2(130.0f, 130.0f), PopupLook::kDecline));
    Text& title = PopupLook::Label(self, "Title", "PRACTICE", glm::vec2(0.0f, 820.0f),
                                   glm::vec2(560.0f, 110.0f), 72.0f, glm::vec4(1.0f));
    // There is no card behind the text, so an outline keeps the white type readable over the
    // board.
    title.effect = TextEffect::Outline;
    title.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    Text& hint = PopupLook::Label(self, "Hint", "PULL BACK AND RELEASE", glm::vec2(0.0f, -780.0f),
                                  glm::vec2(900.0f, 90.0f), 48.0f, glm::vec4(1.0f));
    hint.effect = TextEffect::Outline;
    hint.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    hint.raycastTarget = false;
    title.raycastTarget = false;
}

void PracticePanel::Awake()
{
    // The look is built only when no close button was set from data. It has to happen before the
    // subscription below, which needs the button.
    if (!m_closeBtn)
    {
        BuildLook();
    }
    if (PushButton* button = m_closeBtn.get())
    {
        m_closeClick = button->onClick.Subscribe([this] { OnClickClose(); });
    }
    AUIPanel::Awake();
}

void PracticePanel::OnDestroy()
{
    // The handler captures this, so it is released first; the board is a separate object and must
    // be destroyed explicitly.
    m_closeClick.Reset();
    DestroyBoard();
}

// Null while no board is spawned, and also when the board has no slingshot in it, so callers must
// check.
Slingshot* PracticePanel::slingshot() const
{
    const GameObject* practice = m_board.get();
    return practice != nullptr ? practice->GetComponentInChildren<Slingshot>() : nullptr;
}

void PracticePanel::SpawnBoard()
{
    // Clearing first means that showing the panel twice leaves one board, not two.
    DestroyBoard();
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(m_practiceTemplate.name) : nullptr;
    // A missing library and an unknown name are treated alike: the error is logged, m_board stays
    // empty and the panel still opens without a board.
    if (found == nullptr)
    {
        Log::Error("PracticePanel", "no template " + m_practiceTemplate.name + " for m_practiceTemplate");
        return;
    }
    // The quaternion takes w first, so this is the identity: the board is placed unrotated.
    GameObject& practice = runtime().Instantiate(*found, m_boardPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_board = Ref<GameObject>(&practice);
}

void PracticePanel::DestroyBoard()
{
    if (GameObject* practice = m_board.get())
    {
        // Without a runtime there is nothing to destroy the object with, so the reference is
        // merely dropped.
        if (Runtime* rt = runtimeOrNull())
        {
            rt->Destroy(*practice);
        }
    }
    m_board = Ref<GameObject>();
}

Coroutine PracticePanel::ShowPanelCR(float delay, bool instant)
{
    // Clicks are refused during the delay, so the panel cannot be closed before its board is
    // there.
    SetCanClick(false);
    if (delay > 0.0f)
    {
        co_await WaitForSeconds(delay);
    }
    // A fresh board, a fresh throw.
    SpawnBoard();
    SetCanClick(true);
    // The delay has already been waited out above, so the base gets zero; passing it on would wait
    // twice.
    co_await AUIPanel::ShowPanelCR(0.0f, instant);
}

void PracticePanel::OnHideFinished()
{
    // The board goes only once hiding has finished, so it stays in view while the panel leaves.
    DestroyBoard();
    AUIPanel::OnHideFinished();
}

void PracticePanel::OnClickClose()
{
    if (!CanClick())
    {
        return;
    }
    // Opening the main panel needs a manager that has it; a panel used alone takes the other
    // branch and hides at once, with its usual animation.
    if (AUIManager* ui = UIManager(); ui != nullptr && ui->HasPanel(kMainPanelClass))
    {
        ui->OpenPanel(kMainPanelClass);
    }
    else
    {
        HidePanel(0.0f, false);
    }
}

} // namespace Corvel::UI
