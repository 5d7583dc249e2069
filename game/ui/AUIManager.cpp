/*
 * Runs a scene's screens from maps keyed by type name, which Awake fills. Opening a panel may
 * close the current one and record it in the history; the new one becomes current at once, after
 * the old one's hide, or behind a fade. Popups report through shared signals: an opened popup
 * becomes the active one here, and a closed one is switched off and the next in the queue shown.
 * Back tries the processing popup, then the active popup, then the panel history, and LateUpdate
 * gives the topmost screen to the event system.
 */
#include "game/ui/AUIManager.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/app/ASceneManager.h"
#include "game/presentation/FXManager.h"
#include "game/ui/AUIPanel.h"
#include "game/ui/AUIPopup.h"
#include "game/ui/AUITopCanvas.h"
#include "game/ui/ProcessingPopup.h"

namespace Corvel::UI
{

std::string AUIManager::Stack::Pop()
{
    if (m_items.empty())
    {
        return {};
    }
    std::string last = std::move(m_items.back());
    m_items.pop_back();
    return last;
}

void AUIManager::Stack::Remove(const std::string& item)
{
    // Only the oldest equal entry goes; a panel that was pushed twice stays in the history once.
    if (auto it = std::find(m_items.begin(), m_items.end(), item); it != m_items.end())
    {
        m_items.erase(it);
    }
}

void AUIManager::Fields(FieldVisitor& v)
{
    v("m_panels", m_panels);
    v("m_popups", m_popups);
    v("m_topCanvases", m_topCanvases);
    v("m_processingPopup", m_processingPopup);
}

void AUIManager::Awake()
{
    // The check has to come before the registration below, which switches the panels and popups
    // off and would hide the mistake.
    for (const auto& panel : m_panels)
    {
        if (panel && panel->gameObject().activeSelf())
        {
            Log::Plain("ERROR " + panel->gameObject().name() + " shouldn't be active in the hierarchy",
                       LogLevel::Error);
        }
    }
    for (const auto& popup : m_popups)
    {
        if (popup && popup->gameObject().activeSelf())
        {
            Log::Plain("ERROR " + popup->gameObject().name() + " shouldn't be active in the hierarchy",
                       LogLevel::Error);
        }
    }
    for (const auto& panel : m_panels)
    {
        if (AUIPanel* p = panel.get())
        {
            AddPanel(*p);
        }
    }
    m_previousPanels.Clear();
    for (const auto& popup : m_popups)
    {
        if (AUIPopup* p = popup.get())
        {
            // The type name is the key, so of two popups of one type the later in the list
            // replaces the earlier.
            m_popupMap[p->GetType()] = popup;
            p->SetUIManager(this);
            p->gameObject().SetActive(false);
        }
    }
    // These signals belong to the popup class and not to one popup, so popups of other managers
    // arrive here too and the handlers sort them out with Owns.
    m_popupOpened = AUIPopup::onPopupOpened.Subscribe([this](AUIPopup* popup) { SetActivePopup(popup); });
    m_popupClosed = AUIPopup::onPopupClosed.Subscribe([this](AUIPopup* popup) { OnPopupClosed(popup); });
    for (const auto& topCanvas : m_topCanvases)
    {
        if (AUITopCanvas* t = topCanvas.get())
        {
            m_topCanvasMap[t->GetType()] = topCanvas;
            t->SetUIManager(this);
        }
    }
    m_canvas = Ref<Canvas>(GetComponent<Canvas>());
}

void AUIManager::AddPanel(AUIPanel& panel)
{
    // A second panel of the same type takes over the entry, and later opens reach that one.
    m_panelMap[panel.GetType()] = Ref<AUIPanel>(&panel);
    panel.SetUIManager(this);
    panel.gameObject().SetActive(false);
}

void AUIManager::OnDestroy()
{
    // The focus root is cleared only while it is still the one set here, so a root that another
    // manager has set since then is left alone.
    if (EventSystem* events = EventSystem::Of(runtime());
        events != nullptr && m_focusRoot && events->focusRoot() == m_focusRoot.get())
    {
        events->SetFocusRoot(nullptr);
    }
    // The handlers capture this, so they are all dropped before the manager goes, along with the
    // opens still waiting for a hide or a fade.
    m_popupOpened.Reset();
    m_popupClosed.Reset();
    m_deferredOpen.Reset();
    m_fadeIn.Reset();
    m_pendingFades.clear();
}

void AUIManager::Update()
{
    if (Input::GetKeyDown(KeyCode::Escape))
    {
        Back(false);
    }
}

void AUIManager::LateUpdate()
{
    // Done after the frame's updates, so several opens and closes in one frame lead to a single
    // change of focus.
    RefreshFocusRoot();
}

void AUIManager::RefreshFocusRoot()
{
    GameObject* top = nullptr;
    if (AUIPopup* popup = m_activePopup.get())
    {
        top = &popup->gameObject();
    }
    else if (AUIPanel* panel = m_currentPanel.get())
    {
        top = &panel->gameObject();
    }
    EventSystem* events = EventSystem::Of(runtime());
    // Both sides are compared, so the root is also set again when other code has changed it in the
    // event system.
    if (events == nullptr || (top == m_focusRoot.get() && events->focusRoot() == top))
    {
        return;
    }
    m_focusRoot = Ref<GameObject>(top);
    events->SetFocusRoot(top);
}

void AUIManager::MissingLog(const char* kind, std::string_view className) const
{
    Log::Error(typeName(), std::string("Do not have ") + kind + " [" + std::string(className) + "].");
}

// Panels.

AUIPanel* AUIManager::GetPanel(std::string_view panelClass) const
{
    auto it = m_panelMap.find(panelClass);
    // An entry whose panel no longer exists is treated as one that was never registered.
    if (it == m_panelMap.end() || !it->second)
    {
        MissingLog("panel", panelClass);
        return nullptr;
    }
    return it->second.get();
}

AUIPanel* AUIManager::OpenPanel(AUIPanel& panel, float _showDelay, bool _showInstant, bool _pushHistory,
                                bool _additive, bool _closePreviousInstant, bool _closeAndOpenSimultaneous)
{
    return OpenPanel(panel.GetType(), _showDelay, _showInstant, _pushHistory, _additive,
                     _closePreviousInstant, _closeAndOpenSimultaneous);
}

AUIPanel* AUIManager::OpenPanel(std::string_view panelClass, float _showDelay, bool _showInstant,
                                bool _pushHistory, bool _additive, bool _closePreviousInstant,
                                bool _closeAndOpenSimultaneous)
{
    AUIPanel* panel = GetPanel(panelClass);
    if (panel == nullptr)
    {
        return nullptr;
    }
    AUIPanel* current = m_currentPanel.get();
    if (current == nullptr)
    {
        // The first panel opened becomes the root. There is nothing to close or record, so the
        // history and closing options have no effect here.
        m_rootPanel = Ref<AUIPanel>(panel);
        return OpenNow(*panel, _showDelay, _showInstant);
    }
    // The current panel is closed only if it also goes into the history; an additive open records
    // it but leaves it showing beneath the new one.
    if (_pushHistory && !_additive)
    {
        current->Close(0.0f, _closePreviousInstant);
    }
    if (_pushHistory)
    {
        m_previousPanels.Push(current->GetType());
    }
    // Waiting needs three things at once: the open is not additive, the old panel hides with its
    // animation, and the caller asked for one after the other. With the default arguments the new
    // panel opens at once, while the old one is still hiding.
    if (!_additive && !_closePreviousInstant && !_closeAndOpenSimultaneous)
    {
        // Opens once, when the previous panel's hide ends; a later open replaces a waiting one.
        Ref<AUIPanel> next(panel);
        m_deferredOpen = current->OnCloseAnimationFinishedAction.Subscribe(
            [this, next, _showDelay, _showInstant]
            {
                m_deferredOpen.Reset();
                if (AUIPanel* target = next.get())
                {
                    OpenNow(*target, _showDelay, _showInstant);
                }
            });
        // The caller gets the panel before it is open; until the hide ends, the old panel stays
        // the current one.
        return panel;
    }
    return OpenNow(*panel, _showDelay, _showInstant);
}

AUIPanel* AUIManager::OpenNow(AUIPanel& panel, float delay, bool instant)
{
    // Current before it wakes, so a panel that makes itself the root when enabled is the root.
    m_currentPanel = Ref<AUIPanel>(&panel);
    panel.gameObject().SetActive(true);
    panel.ShowPanel(delay, instant);
    return &panel;
}

AUIPanel* AUIManager::OpenPanelWithFade(std::string_view panelClass,
                                        std::function<void()> _onFadeInCompleteAction, float _showDelay,
                                        bool _showInstantAfterFade, bool _pushHistory)
{
    AUIPanel* panel = GetPanel(panelClass);
    if (panel == nullptr)
    {
        return nullptr;
    }
    FXManager* fader = FXManager::Instance();
    if (fader == nullptr)
    {
        // Nothing to fade with: open at once, as the covered screen would have shown it.
        OpenPanel(panelClass, 0.0f, _showInstantAfterFade, _pushHistory, false, true, true);
        if (_onFadeInCompleteAction)
        {
            _onFadeInCompleteAction();
        }
        return panel;
    }
    // Read before the request is added, since a queue that already holds something means a fade
    // has been asked for and its handler is in place.
    const bool fadeRunning = !m_pendingFades.empty();
    m_pendingFades.push_back({std::string(panelClass), std::move(_onFadeInCompleteAction), _showInstantAfterFade,
                              _pushHistory});
    if (fadeRunning)
    {
        // The screen is already going dark: this panel opens with the others once it is covered
        // (the fade is asked for again, in case the running one was cut short).
        fader->FadeIn(_showDelay);
        return panel;
    }
    // Subscribed before the fade is started, so that even a fade that ends during the call is
    // heard.
    m_fadeIn = FXManager::onFadeInFinishedAction.Subscribe(
        [this]
        {
            std::vector<PendingFade> pending;
            // The requests are taken out first, so an action that asks for another fade adds to a
            // fresh queue and does not disturb the loop over this one.
            pending.swap(m_pendingFades);
            if (pending.empty())
            {
                return; // a fade someone else asked for
            }
            for (PendingFade& request : pending)
            {
                // The panels open in the order they were asked for, so the last ends up current.
                // With history on, requests for A and then B open A, then close it and push it as
                // B opens. Delays are zero and the old panel goes instantly, because the screen is
                // covered.
                OpenPanel(request.panelClass, 0.0f, request.showInstant, request.pushHistory, false, true, true);
                if (request.action)
                {
                    request.action();
                }
            }
            // Looked up again, as the fader found when the request was made may be gone by now.
            if (FXManager* fx = FXManager::Instance())
            {
                fx->FadeOut();
            }
        });
    fader->FadeIn(_showDelay);
    return panel;
}

AUIPanel* AUIManager::OpenPanelAllTime(std::string_view panelClass)
{
    AUIPanel* panel = GetPanel(panelClass);
    if (panel != nullptr)
    {
        // Only switches the panel on: it does not become current, enters no history and runs no
        // show sequence, so Back does not know of it.
        panel->gameObject().SetActive(true);
    }
    return panel;
}

void AUIManager::ClosePanel(std::string_view panelClass)
{
    AUIPanel* panel = GetPanel(panelClass);
    if (panel == nullptr)
    {
        return;
    }
    // With an empty history there is no panel to go back to, so closing the current one is refused
    // and would otherwise leave the scene without a screen.
    if (m_previousPanels.Count() == 0 && panel == m_currentPanel.get())
    {
        Log::Warning(typeName(), "You attempting to close manually the root panel");
        return;
    }
    if (panel->gameObject().activeSelf())
    {
        panel->Close(0.0f, false);
    }
    // Taken out of the history as well, so going back does not reopen a panel that was closed by
    // hand. The current panel reference stays as it is.
    m_previousPanels.Remove(panel->GetType());
}

void AUIManager::ReOpenPreviousPanel()
{
    if (AUIPanel* current = m_currentPanel.get())
    {
        // Closing comes before the pop because ClosePanel refuses when the history is empty. With
        // history A, B and current C, C closes, B is popped and shown, and A remains. With an
        // empty history the close is refused with a warning and nothing changes.
        ClosePanel(current->GetType());
    }
    const std::string previous = m_previousPanels.Pop();
    if (previous.empty())
    {
        return;
    }
    AUIPanel* panel = GetPanel(previous);
    if (panel == nullptr)
    {
        return;
    }
    if (!panel->gameObject().activeSelf())
    {
        panel->gameObject().SetActive(true);
    }
    panel->ShowPanel(0.0f, false);
    m_currentPanel = Ref<AUIPanel>(panel);
}

void AUIManager::SetCurrentPanelAsRoot()
{
    // An empty history is what marks the root: from here on Back calls OnLeaveRootPanel and
    // ClosePanel refuses this panel.
    m_previousPanels.Clear();
    m_rootPanel = m_currentPanel;
}

bool AUIManager::HasMultiplePanelsOpen() const
{
    int open = 0;
    for (const auto& [name, panel] : m_panelMap)
    {
        // Counts panels by their own active flag, so those switched on by OpenPanelAllTime are
        // included.
        if (panel && panel->gameObject().activeSelf())
        {
            ++open;
        }
    }
    return open > 1;
}

// Popups.

AUIPopup* AUIManager::GetPopup(std::string_view popupClass) const
{
    auto it = m_popupMap.find(popupClass);
    if (it == m_popupMap.end() || !it->second)
    {
        MissingLog("popup", popupClass);
        return nullptr;
    }
    return it->second.get();
}

AUIPopup* AUIManager::OpenPopup(AUIPopup& popup, float _delay, bool _instant)
{
    // Goes by type, so the registered popup of that type is opened, whichever object was passed
    // in.
    return OpenPopup(popup.GetType(), _delay, _instant);
}

AUIPopup* AUIManager::OpenPopup(std::string_view popupClass, float _delay, bool _instant)
{
    AUIPopup* popup = GetPopup(popupClass);
    if (popup == nullptr)
    {
        return nullptr;
    }
    AUIPopup* active = m_activePopup.get();
    // While another popup is active, this one joins the queue, once at most. Its delay and instant
    // flag are not kept: it is later shown without delay and with its animation. Asking for the
    // popup that is already active runs its show again.
    if (active != nullptr && active != popup)
    {
        const bool waiting =
            std::any_of(m_succesivePopups.begin(), m_succesivePopups.end(),
                        [popup](const Ref<AUIPopup>& queued) { return queued.get() == popup; });
        if (!waiting)
        {
            m_succesivePopups.push_back(Ref<AUIPopup>(popup));
        }
        return popup;
    }
    if (!popup->gameObject().activeSelf())
    {
        popup->gameObject().SetActive(true);
    }
    // The active popup is not set here but in SetActivePopup, when the popup reports that it has
    // opened.
    popup->ShowPopup(_delay, _instant);
    return popup;
}

void AUIManager::ClosePopup(std::string_view popupClass, float _delay, bool _instant)
{
    AUIPopup* popup = GetPopup(popupClass);
    if (popup == nullptr)
    {
        return;
    }
    popup->Close(_delay, _instant);
    if (popup == m_activePopup.get())
    {
        // Let go without waiting for the hide, so a popup opened in the meantime is shown directly
        // and not queued.
        m_activePopup.reset();
    }
}

void AUIManager::CloseActivePopup(bool _forceClose)
{
    AUIPopup* active = m_activePopup.get();
    if (active == nullptr || !(_forceClose || active->IsClosable()))
    {
        return;
    }
    // A forced close is also an instant one; an ordinary close plays the animation.
    active->Close(0.0f, _forceClose);
    m_activePopup.reset();
}

bool AUIManager::Owns(const AUIPopup* popup) const
{
    return std::any_of(m_popupMap.begin(), m_popupMap.end(),
                       [popup](const auto& entry) { return entry.second.get() == popup; });
}

void AUIManager::SetActivePopup(AUIPopup* popup)
{
    if (popup == nullptr || !Owns(popup) || popup == m_activePopup.get())
    {
        return;
    }
    if (AUIPopup* previous = m_activePopup.get())
    {
        // A popup that was opened without going through the queue pushes the active one out, so
        // two are never active together.
        previous->Close(0.0f, false);
    }
    m_activePopup = Ref<AUIPopup>(popup);
}

void AUIManager::OnPopupClosed(AUIPopup* popup)
{
    if (popup == nullptr || !Owns(popup))
    {
        return;
    }
    // A popup that finishes closing after its successor took over must not clear the successor.
    if (popup == m_activePopup.get())
    {
        m_activePopup.reset();
    }
    if (popup->gameObject().activeSelf())
    {
        popup->gameObject().SetActive(false);
    }
    // The panel beneath is switched back on if it was turned off while the popup was up.
    if (AUIPanel* current = m_currentPanel.get(); current != nullptr && !current->gameObject().activeSelf())
    {
        current->gameObject().SetActive(true);
    }
    // Entries whose popup no longer exists are dropped until a live one is found. Only that one is
    // shown; the rest wait for its close.
    while (!m_succesivePopups.empty())
    {
        Ref<AUIPopup> next = m_succesivePopups.front();
        m_succesivePopups.pop_front();
        if (AUIPopup* waiting = next.get())
        {
            // Activating it makes it the active popup; its show sequence runs as for any open, so
            // its look and its click blocker come right.
            waiting->gameObject().SetActive(true);
            if (waiting->isActiveAndEnabled())
            {
                waiting->ShowPopup(0.0f, false);
            }
            return;
        }
    }
}

// The processing popup.

void AUIManager::OpenProcessingPopup(const std::string& _message)
{
    // The processing popup stands outside the popup map and the queue, so it can appear over an
    // active popup. Without one assigned, nothing happens.
    if (ProcessingPopup* processing = m_processingPopup.get())
    {
        processing->gameObject().SetActive(true);
        processing->SetMessage(_message);
    }
}

void AUIManager::CloseProcessingPopup()
{
    if (ProcessingPopup* processing = m_processingPopup.get())
    {
        processing->gameObject().SetActive(false);
    }
}

bool AUIManager::processingPopupShown() const
{
    const ProcessingPopup* processing = m_processingPopup.get();
    return processing != nullptr && processing->gameObject().activeSelf();
}

// Top canvases.

AUITopCanvas* AUIManager::FindTopCanvas(std::string_view topCanvasClass) const
{
    auto it = m_topCanvasMap.find(topCanvasClass);
    if (it == m_topCanvasMap.end() || !it->second)
    {
        MissingLog("topCanvas", topCanvasClass);
        return nullptr;
    }
    return it->second.get();
}

AUITopCanvas* AUIManager::ShowTopCanvas(std::string_view topCanvasClass)
{
    AUITopCanvas* topCanvas = FindTopCanvas(topCanvasClass);
    if (topCanvas != nullptr)
    {
        // Top canvases are shown and hidden by visibility and keep their object's active state.
        topCanvas->SetVisible(true);
    }
    return topCanvas;
}

AUITopCanvas* AUIManager::HideTopCanvas(std::string_view topCanvasClass)
{
    AUITopCanvas* topCanvas = FindTopCanvas(topCanvasClass);
    if (topCanvas != nullptr)
    {
        topCanvas->SetVisible(false);
    }
    return topCanvas;
}

AUITopCanvas* AUIManager::ShowTopCanvas(AUITopCanvas& topCanvas)
{
    return ShowTopCanvas(topCanvas.GetType());
}

AUITopCanvas* AUIManager::HideTopCanvas(AUITopCanvas& topCanvas)
{
    return HideTopCanvas(topCanvas.GetType());
}

// Back.

void AUIManager::Back(bool _force)
{
    if (processingPopupShown())
    {
        CloseProcessingPopup();
        return;
    }
    // An active popup uses up the back action even when it is not closable, so the panels beneath
    // never react to it.
    if (m_activePopup)
    {
        CloseActivePopup(false);
        return;
    }
    AUIPanel* current = m_currentPanel.get();
    // OnBackAction runs even for a forced back; force only overrides a refusal. Without a current
    // panel the history is consulted directly.
    if (current != nullptr && !current->OnBackAction() && !_force)
    {
        return;
    }
    if (m_previousPanels.Count() == 0)
    {
        // At the root there is nothing to return to, so the decision goes to the subclass; the
        // base version does nothing.
        OnLeaveRootPanel();
    }
    else
    {
        OnBackPreviousPanel();
    }
}

AUIPanel* AUIManager::currentPanel() const
{
    return m_currentPanel.get();
}

AUIPanel* AUIManager::rootPanel() const
{
    return m_rootPanel.get();
}

AUIPopup* AUIManager::activePopup() const
{
    return m_activePopup.get();
}

Canvas* AUIManager::canvas() const
{
    return m_canvas.get();
}

void AUIManager::SetSceneManager(ASceneManager* manager)
{
    m_sceneManager = Ref<ASceneManager>(manager);
}

ASceneManager* AUIManager::sceneManager() const
{
    return m_sceneManager.get();
}

} // namespace Corvel::UI
