#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ui/AUIManager.h"
#include "game/ui/ShowHideState.h"

namespace Corvel::UI
{

class AUIManager;

/// A dialog above the panels. Activating its object tells the UI manager it opened
/// (onPopupOpened); deactivating it tells that it closed (onPopupClosed, then the popup's own
/// onClosed, which is cleared). Show and hide run as timed sequences on game time.
class AUIPopup : public Component
{
public:
    /// Raised once when the popup's object goes inactive; cleared after.
    Event<> onClosed;
    static inline Event<AUIPopup*> onPopupOpened;
    static inline Event<AUIPopup*> onPopupClosed;

    float m_showDuration = 0.4f; ///< s
    float m_hideDuration = 0.4f; ///< s
    Ref<GameObject> m_blockClickGO;

    void Fields(FieldVisitor& v) override;

    /// The registry key: the class's type name.
    virtual std::string GetType() const { return std::string(typeName()); }
    /// Whether the back key and CloseActivePopup(false) may close it.
    virtual bool IsClosable() const { return false; }
    virtual void ResetToHiddenValue() {}

    void ShowPopup(float delay, bool instant);
    virtual void Close(float delay, bool instant);
    void SetUIManager(AUIManager* manager);
    AUIManager* UIManager() const { return m_uiManager.get(); }
    bool showing() const { return static_cast<bool>(m_sequences.show); }
    bool hiding() const { return static_cast<bool>(m_sequences.hide); }

    bool CanClick() const;
    void SetCanClick(bool canClick);

protected:
    void OnEnable() override;
    void OnDisable() override;

    virtual Coroutine ShowPopupCR(float delay, bool instant);
    virtual void OnShowFinished();
    virtual Coroutine HidePopupCR(float delay, bool instant);
    virtual void OnHideFinished();
    /// Derived sequences call this as they end.
    void ShowSequenceEnded() { m_sequences.show = {}; }
    void HideSequenceEnded() { m_sequences.hide = {}; }

private:
    Ref<AUIManager> m_uiManager;
    ShowHideState m_sequences;
};

} // namespace Corvel::UI
