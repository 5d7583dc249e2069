#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AClosablePopup.h"
#include "game/ui/AUIPanel.h"
#include "game/ui/AUITopCanvas.h"
#include "game/ui/LeaveGamePopup.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/ProcessingPopup.h"

namespace Corvel::UI::Testing
{

/// The screen point (pixels, origin bottom-left) of the centre of an element with a graphic.
inline glm::vec2 ScreenCentre(const GameObject& element)
{
    const Graphic* graphic = element.GetComponent<Graphic>();
    const glm::vec4 centre = graphic->canvas()->canvasToScreen() * graphic->canvasMatrix() *
                             glm::vec4(graphic->rect().center(), 0.0f, 1.0f);
    return glm::vec2(centre);
}

/// A panel that counts its finished shows.
class CountingPanel : public AUIPanel
{
public:
    int shows = 0;

protected:
    void OnShowFinished() override
    {
        ++shows;
        AUIPanel::OnShowFinished();
    }
};

/// The first panel of the test scenes; it may refuse back presses.
class RootTestPanel : public CountingPanel
{
    CORVEL_COMPONENT(RootTestPanel)
public:
    bool acceptBack = true;
    bool OnBackAction() override { return acceptBack; }
};

class OtherTestPanel : public CountingPanel
{
    CORVEL_COMPONENT(OtherTestPanel)
};

class ClosableTestPopup : public AClosablePopup
{
    CORVEL_COMPONENT(ClosableTestPopup)
};

class SecondTestPopup : public AClosablePopup
{
    CORVEL_COMPONENT(SecondTestPopup)
};

/// A popup the back key may not close.
class LockedTestPopup : public AUIPopup
{
    CORVEL_COMPONENT(LockedTestPopup)
};

class TestTopCanvas : public AUITopCanvas
{
    CORVEL_COMPONENT(TestTopCanvas)
};

/// A main-scene UI manager on a screen canvas with two panels (each with a sliding, fading part
/// and a click blocker), three test popups, the leave-game popup, a top canvas and a processing
/// popup. Everything is made inactive unless `leaveActive` names an object to leave on.
class UIRig
{
public:
    UIRig(Runtime& runtime, GameObject& canvas, const std::string& leaveActive = {}) : m_runtime(runtime)
    {
        // The manager's object covers the screen, so its popups' backdrops do.
        GameObject& managerObject = PopupLook::Stretch(canvas, "UI").gameObject();
        managerObject.SetActive(false);
        ui = managerObject.AddComponent<MainSceneUIManager>();
        root = Panel<RootTestPanel>(managerObject, "RootPanel", leaveActive);
        other = Panel<OtherTestPanel>(managerObject, "OtherPanel", leaveActive);
        closable = Popup<ClosableTestPopup>(managerObject, "ClosablePopup", leaveActive);
        second = Popup<SecondTestPopup>(managerObject, "SecondPopup", leaveActive);
        locked = Popup<LockedTestPopup>(managerObject, "LockedPopup", leaveActive);
        leave = Popup<LeaveGamePopup>(managerObject, "LeaveGamePopup", leaveActive);
        GameObject& barObject = runtime.CreateObject("TopBar", &managerObject);
        topCanvas = barObject.AddComponent<TestTopCanvas>();
        ui->m_topCanvases = {Ref<AUITopCanvas>(topCanvas)};
        GameObject& processingObject = runtime.CreateObject("ProcessingPopup", &managerObject);
        processingObject.SetActive(false);
        processing = processingObject.AddComponent<ProcessingPopup>();
        ui->m_processingPopup = Ref<ProcessingPopup>(processing);
        managerObject.SetActive(true);
    }

    /// The part of a panel that slides in from below and fades.
    MoveAndFadeRectTransform* Part(AUIPanel& panel) const { return panel.m_containerMoveArray[0].get(); }

    MainSceneUIManager* ui = nullptr;
    RootTestPanel* root = nullptr;
    OtherTestPanel* other = nullptr;
    ClosableTestPopup* closable = nullptr;
    SecondTestPopup* second = nullptr;
    LockedTestPopup* locked = nullptr;
    LeaveGamePopup* leave = nullptr;
    TestTopCanvas* topCanvas = nullptr;
    ProcessingPopup* processing = nullptr;

    static constexpr float kHideOffsetY = -400.0f;

private:
    template <class T> T* Panel(GameObject& parent, const std::string& name, const std::string& leaveActive)
    {
        GameObject& object = m_runtime.CreateObject(name, &parent);
        object.SetActive(name == leaveActive);
        T* panel = object.AddComponent<T>();
        GameObject& part = m_runtime.CreateObject("Container", &object);
        part.AddComponent<RectTransform>()->anchoredPosition = glm::vec2(0.0f, 100.0f);
        FadeGroup* group = part.AddComponent<FadeGroup>();
        MoveAndFadeRectTransform* move = part.AddComponent<MoveAndFadeRectTransform>();
        move->m_canvasGroup = Ref<FadeGroup>(group);
        move->m_HideOffset = glm::vec2(0.0f, kHideOffsetY);
        move->m_rectTfm = Ref<RectTransform>(part.GetComponent<RectTransform>());
        panel->m_containerMoveArray = {Ref<MoveAndFadeRectTransform>(move)};
        GameObject& blocker = m_runtime.CreateObject("BlockClick", &object);
        blocker.SetActive(false);
        panel->m_blockClickGO = Ref<GameObject>(&blocker);
        ui->m_panels.push_back(Ref<AUIPanel>(panel));
        return panel;
    }

    template <class T> T* Popup(GameObject& parent, const std::string& name, const std::string& leaveActive)
    {
        GameObject& object = m_runtime.CreateObject(name, &parent);
        object.SetActive(name == leaveActive);
        T* popup = object.AddComponent<T>();
        ui->m_popups.push_back(Ref<AUIPopup>(popup));
        return popup;
    }

    Runtime& m_runtime;
};

} // namespace Corvel::UI::Testing
