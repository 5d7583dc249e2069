#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/AUIManager.h"
#include "game/ui/ShowHideState.h"

namespace Corvel
{
class GameDatas;
struct ApplicationConfig;
struct GameAssets;
struct GameSettings;
} // namespace Corvel

namespace Corvel::UI
{

class AUIManager;
class MoveAndFadeRectTransform;

/// A full-screen page. The UI manager opens and closes panels by class (GetType, the component's
/// type name); a panel shows and hides its animated parts as timed sequences on game time and blocks
/// clicks while it moves.
class AUIPanel : public Component
{
public:
    /// A hide sequence ended (the panel's object is already inactive).
    Event<> OnCloseAnimationFinishedAction;

    float m_showDuration = 0.4f; ///< s
    float m_hideDuration = 0.4f; ///< s
    std::vector<Ref<MoveAndFadeRectTransform>> m_containerMoveArray;
    Ref<GameObject> m_blockClickGO;

    void Fields(FieldVisitor& v) override;

    /// The registry key: the class's type name.
    virtual std::string GetType() const { return std::string(typeName()); }
    /// A back press reached this panel; false refuses it.
    virtual bool OnBackAction() { return true; }
    virtual void ResetToHiddenValue();
    virtual void SetContainerVisible(bool visible, bool instant);
    virtual void Close(float delay, bool instant);

    void ShowPanel(float delay, bool instant);
    void HidePanel(float delay, bool instant);
    void SetUIManager(AUIManager* manager);
    AUIManager* UIManager() const { return m_uiManager.get(); }
    bool showing() const { return static_cast<bool>(m_sequences.show); }
    bool hiding() const { return static_cast<bool>(m_sequences.hide); }

    bool CanClick() const;
    void SetCanClick(bool canClick);

    // The records, or null outside a booted game.
    static const GameSettings* gameConfig();
    static const ApplicationConfig* appConfig();
    static const GameAssets* gameAssets();
    static GameDatas* gameData();

protected:
    /// Starts hidden, so the first show slides in.
    void Awake() override;
    virtual Coroutine ShowPanelCR(float delay, bool instant);
    virtual void OnShowFinished();
    virtual Coroutine HidePanelCR(float delay, bool instant);
    virtual void OnHideFinished();

private:
    Ref<AUIManager> m_uiManager;
    ShowHideState m_sequences;
};

} // namespace Corvel::UI
