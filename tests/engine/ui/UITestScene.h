#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

namespace Corvel::UI::Testing
{

/// A button whose clicks, presses and releases are counted.
struct CountedButton
{
    Button* button = nullptr;
    int clicks = 0;
    int downs = 0;
    int ups = 0;
    std::vector<Subscription> subscriptions;

    void Attach(GameObject& object)
    {
        button = object.AddComponent<Button>();
        subscriptions.push_back(button->onClick.Subscribe([this] { ++clicks; }));
        subscriptions.push_back(
            button->onPointerDown.Subscribe([this](const PointerEventData&) { ++downs; }));
        subscriptions.push_back(button->onPointerUp.Subscribe([this](const PointerEventData&) { ++ups; }));
    }
};

/// A headless runtime with scripted touches, an event system and one screen canvas on a screen
/// of the given size (the reference size by default, so canvas units are pixels).
class UITestScene
{
public:
    explicit UITestScene(int width = 1080, int height = 1920)
        : m_oldWidth(Device::screenWidth()), m_oldHeight(Device::screenHeight())
    {
        Device::SetScreenSize(width, height);
        canvasObject = &runtime().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        events = runtime().CreateObject("EventSystem").AddComponent<EventSystem>();
    }
    ~UITestScene() { Device::SetScreenSize(m_oldWidth, m_oldHeight); }

    Runtime& runtime() { return world.runtime(); }

    /// A child element with fixed anchors at the parent's centre.
    GameObject& Element(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size)
    {
        GameObject& object = runtime().CreateObject(name, parent != nullptr ? parent : canvasObject);
        RectTransform* rt = object.AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return object;
    }
    /// An element with an image that catches touches.
    Image& ImageElement(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size)
    {
        return *Element(name, parent, position, size).AddComponent<Image>();
    }

    /// Presses and lifts at screen pixels over two frames each.
    void Tap(glm::vec2 at, long long contact = 1)
    {
        touches.Down(contact, at);
        world.Step();
        touches.Up(contact);
        world.Step();
    }

    Corvel::Testing::HeadlessWorld world;
    ScriptedTouchSource touches;
    InputSystem input{world.runtime(), &touches};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;

private:
    int m_oldWidth;
    int m_oldHeight;
};

} // namespace Corvel::UI::Testing
