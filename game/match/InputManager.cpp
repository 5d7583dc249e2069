/*
 * Answers questions about the first touch of the current frame straight from Input, keeping no
 * state between calls. The down, hold and up queries share one filter that leaves out touches the
 * interface took, unless the slide area received them; touchPosition and isMoving do not use that
 * filter.
 */
#include "game/match/InputManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/SlideArea.h"

namespace Corvel
{

void InputManager::Fields(FieldVisitor& v)
{
    v("m_slideArea", m_slideArea);
}

namespace
{
/// A first touch that began over an interface element is the interface's, not an aim, unless the
/// element that received it is the touch area: that is the aiming surface.
bool FirstTouchIsAim()
{
    if (Input::touchCount() == 0)
    {
        return false;
    }
    const int finger = Input::GetTouch(0).fingerId;
    if (!UI::EventSystem::IsTouchTakenByUI(finger))
    {
        return true;
    }
    const InputManager* manager = InputManager::Instance();
    const SlideArea* area = manager != nullptr ? manager->m_slideArea.get() : nullptr;
    const UI::EventSystem* events = manager != nullptr ? UI::EventSystem::Of(manager->runtime()) : nullptr;
    // If the manager, the slide area or the event system is missing, the touch stays with the
    // interface.
    return area != nullptr && events != nullptr && events->PressReceiver(finger) == &area->gameObject();
}
} // namespace

bool InputManager::touchDown()
{
    // The filter runs first because it also establishes that touch 0 exists before it is read.
    return FirstTouchIsAim() && Input::GetTouch(0).phase == TouchPhase::Began;
}

bool InputManager::isTouching()
{
    if (!FirstTouchIsAim())
    {
        return false;
    }
    const TouchPhase phase = Input::GetTouch(0).phase;
    // The first and last frames of a touch do not count as held, so at most one of the three
    // queries is true in a frame.
    return phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

bool InputManager::touchUp()
{
    return FirstTouchIsAim() && Input::GetTouch(0).phase == TouchPhase::Ended;
}

glm::vec3 InputManager::touchPosition()
{
    if (Input::touchCount() == 0)
    {
        return glm::vec3(0.0f);
    }
    const glm::vec2 position = Input::GetTouch(0).position;
    return glm::vec3(position.x, position.y, 0.0f);
}

bool InputManager::isMoving()
{
    const InputManager* manager = Instance();
    const SlideArea* area = manager != nullptr ? manager->m_slideArea.get() : nullptr;
    return area != nullptr && area->isMoving();
}

} // namespace Corvel
