#pragma once

#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"
#include "game/ui/AUIPanel.h"

namespace Corvel
{
class Slingshot;
}

namespace Corvel::UI
{

class PushButton;

/// The practice throw: a small board of its own with a slingshot and one object to throw, opened
/// from the settings. It stands apart from the match (no turns, no score, no change to the game
/// state or the save). The board is made from a template when the panel shows, away from the
/// level, with a camera of its own, and destroyed when the panel has gone; the close button and
/// the back key lead back to the main menu.
class PracticePanel : public AUIPanel
{
    CORVEL_COMPONENT(PracticePanel)
public:
    static constexpr const char* kMainPanelClass = "MainPanel";

    TemplateRef m_practiceTemplate{"PracticeThrow"};
    glm::vec3 m_boardPosition{-400.0f, 0.0f, 0.0f}; ///< world, far from the level's board
    Ref<PushButton> m_closeBtn;

    void Fields(FieldVisitor& v) override;

    void OnClickClose();
    /// The practice board while the panel is up.
    GameObject* board() const { return m_board.get(); }
    /// The board's slingshot.
    Slingshot* slingshot() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    Coroutine ShowPanelCR(float delay, bool instant) override;
    void OnHideFinished() override;

private:
    void BuildLook();
    void SpawnBoard();
    void DestroyBoard();

    Ref<GameObject> m_board;
    Subscription m_closeClick;
};

} // namespace Corvel::UI
