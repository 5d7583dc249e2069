#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{
class ASceneManager;
}

namespace Corvel::UI
{

class AUIPanel;
class AUIPopup;
class AUITopCanvas;
class Canvas;
class ProcessingPopup;

/// The interface of one scene: it registers the scene's panels, popups and top canvases at start,
/// opens and closes them by class (their type names), keeps the panel history for going back, lets
/// one popup be active at a time with a waiting queue, and turns the back key (Escape) into Back().
///
/// Looking up a class that is not registered logs "<manager> - Do not have panel [<class>]." (or
/// popup, topCanvas) and gives null.
class AUIManager : public Component
{
    CORVEL_COMPONENT(AUIManager)
public:
    /// A stack of panel classes backed by a list.
    class Stack
    {
    public:
        void Push(std::string item) { m_items.push_back(std::move(item)); }
        /// The last element, removed; empty when there is none.
        std::string Pop();
        std::string Peek() const { return m_items.empty() ? std::string() : m_items.back(); }
        /// Removes the first equal element, wherever it is.
        void Remove(const std::string& item);
        void Clear() { m_items.clear(); }
        std::size_t Count() const { return m_items.size(); }
        const std::string& operator[](std::size_t index) const { return m_items[index]; }

    private:
        std::vector<std::string> m_items;
    };

    std::vector<Ref<AUIPanel>> m_panels;
    std::vector<Ref<AUIPopup>> m_popups;
    std::vector<Ref<AUITopCanvas>> m_topCanvases;
    Ref<ProcessingPopup> m_processingPopup;

    void Fields(FieldVisitor& v) override;

    // Panels.
    /// Registers a panel after start, as those of m_panels are; it is switched off.
    void AddPanel(AUIPanel& panel);
    AUIPanel* OpenPanel(std::string_view panelClass, float _showDelay = 0.0f, bool _showInstant = false,
                        bool _pushHistory = true, bool _additive = false, bool _closePreviousInstant = false,
                        bool _closeAndOpenSimultaneous = true);
    AUIPanel* OpenPanel(AUIPanel& panel, float _showDelay = 0.0f, bool _showInstant = false,
                        bool _pushHistory = true, bool _additive = false, bool _closePreviousInstant = false,
                        bool _closeAndOpenSimultaneous = true);
    template <class T>
    T* OpenPanel(float _showDelay = 0.0f, bool _showInstant = false, bool _pushHistory = true,
                 bool _additive = false, bool _closePreviousInstant = false,
                 bool _closeAndOpenSimultaneous = true)
    {
        return static_cast<T*>(OpenPanel(T::kTypeName, _showDelay, _showInstant, _pushHistory, _additive,
                                         _closePreviousInstant, _closeAndOpenSimultaneous));
    }
    /// Covers the screen with the fader, opens the panel behind it, calls the action and uncovers.
    AUIPanel* OpenPanelWithFade(std::string_view panelClass, std::function<void()> _onFadeInCompleteAction,
                                float _showDelay = 0.0f, bool _showInstantAfterFade = true,
                                bool _pushHistory = true);
    template <class T>
    T* OpenPanelWithFade(std::function<void()> _onFadeInCompleteAction, float _showDelay = 0.0f,
                         bool _showInstantAfterFade = true, bool _pushHistory = true)
    {
        return static_cast<T*>(OpenPanelWithFade(T::kTypeName, std::move(_onFadeInCompleteAction), _showDelay,
                                                 _showInstantAfterFade, _pushHistory));
    }
    AUIPanel* OpenPanelAllTime(std::string_view panelClass);
    void ClosePanel(std::string_view panelClass);
    void ReOpenPreviousPanel();
    void SetCurrentPanelAsRoot();
    AUIPanel* GetPanel(std::string_view panelClass) const;
    template <class T> T* GetPanel() const { return static_cast<T*>(GetPanel(T::kTypeName)); }
    bool HasMultiplePanelsOpen() const;

    // Popups.
    AUIPopup* OpenPopup(std::string_view popupClass, float _delay = 0.0f, bool _instant = false);
    AUIPopup* OpenPopup(AUIPopup& popup, float _delay = 0.0f, bool _instant = false);
    template <class T> T* OpenPopup(float _delay = 0.0f, bool _instant = false)
    {
        return static_cast<T*>(OpenPopup(T::kTypeName, _delay, _instant));
    }
    void ClosePopup(std::string_view popupClass, float _delay = 0.0f, bool _instant = false);
    AUIPopup* GetPopup(std::string_view popupClass) const;
    /// Registered, without the error when not.
    bool HasPopup(std::string_view popupClass) const { return m_popupMap.contains(popupClass); }
    bool HasPanel(std::string_view panelClass) const { return m_panelMap.contains(panelClass); }
    bool HasTopCanvas(std::string_view topCanvasClass) const
    {
        return m_topCanvasMap.contains(topCanvasClass);
    }
    template <class T> T* GetPopup() const { return static_cast<T*>(GetPopup(T::kTypeName)); }
    void CloseActivePopup(bool _forceClose);

    // The processing popup.
    void OpenProcessingPopup(const std::string& _message);
    void CloseProcessingPopup();
    bool processingPopupShown() const;

    // Top canvases.
    AUITopCanvas* ShowTopCanvas(std::string_view topCanvasClass);
    AUITopCanvas* HideTopCanvas(std::string_view topCanvasClass);
    AUITopCanvas* ShowTopCanvas(AUITopCanvas& topCanvas);
    AUITopCanvas* HideTopCanvas(AUITopCanvas& topCanvas);
    template <class T> T* ShowTopCanvas() { return static_cast<T*>(ShowTopCanvas(T::kTypeName)); }
    template <class T> T* HideTopCanvas() { return static_cast<T*>(HideTopCanvas(T::kTypeName)); }

    /// The back action: the processing popup, else the active popup (when closable), else the
    /// current panel's history.
    void Back(bool _force);
    virtual void OnLeaveRootPanel() {}
    virtual void OnBackPreviousPanel() { ReOpenPreviousPanel(); }

    void SetSceneManager(ASceneManager* manager);
    ASceneManager* sceneManager() const;

    AUIPanel* currentPanel() const;
    AUIPanel* rootPanel() const;
    AUIPopup* activePopup() const;
    const Stack& previousPanels() const { return m_previousPanels; }
    std::size_t waitingPopupCount() const { return m_succesivePopups.size(); }
    Canvas* canvas() const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetActivePopup(AUIPopup* popup);
    void OnPopupClosed(AUIPopup* popup);
    bool Owns(const AUIPopup* popup) const;
    void MissingLog(const char* kind, std::string_view className) const;
    AUIPanel* OpenNow(AUIPanel& panel, float delay, bool instant);
    AUITopCanvas* FindTopCanvas(std::string_view topCanvasClass) const;
    /// Tells the event system which screen is on top (the active popup, else the current panel), so
    /// only its buttons take the keyboard's and pad's focus.
    void RefreshFocusRoot();

    std::deque<Ref<AUIPopup>> m_succesivePopups;
    std::map<std::string, Ref<AUIPanel>, std::less<>> m_panelMap;
    std::map<std::string, Ref<AUIPopup>, std::less<>> m_popupMap;
    std::map<std::string, Ref<AUITopCanvas>, std::less<>> m_topCanvasMap;
    Stack m_previousPanels;
    Ref<AUIPanel> m_currentPanel;
    Ref<AUIPanel> m_rootPanel;
    Ref<AUIPopup> m_activePopup;
    Ref<Canvas> m_canvas;
    Ref<ASceneManager> m_sceneManager;
    Ref<GameObject> m_focusRoot;
    Subscription m_popupOpened;
    Subscription m_popupClosed;
    /// The open waiting for the previous panel's hide to end.
    Subscription m_deferredOpen;
    Subscription m_fadeIn;
    /// The panels waiting for the fade to cover the screen, in the order they were asked for: a
    /// second request during a fade joins the first instead of dropping its action.
    struct PendingFade
    {
        std::string panelClass;
        std::function<void()> action;
        bool showInstant = false;
        bool pushHistory = false;
    };
    std::vector<PendingFade> m_pendingFades;
};

} // namespace Corvel::UI
