/*
 * Queues scripted events in call order until Drain hands them over, so a press and lift pushed
 * together arrive in the same frame. Nothing is checked here: contact ids, positions and key order
 * reach the input system as given.
 */
#include "engine/input/ScriptedTouchSource.h"

namespace Corvel
{

void ScriptedTouchSource::Down(long long contactId, glm::vec2 position)
{
    Push(InputEvent::Kind::TouchDown, contactId, position);
}

void ScriptedTouchSource::Move(long long contactId, glm::vec2 position)
{
    Push(InputEvent::Kind::TouchMove, contactId, position);
}

void ScriptedTouchSource::Up(long long contactId)
{
    // The position is only a filler, since InputSystem leaves a touch where it was when it lifts.
    Push(InputEvent::Kind::TouchUp, contactId, glm::vec2(0.0f));
}

void ScriptedTouchSource::Cancel(long long contactId)
{
    Push(InputEvent::Kind::TouchCancel, contactId, glm::vec2(0.0f));
}

// Changes key state only; a focus step needs its own Navigate call, whereas SdlInputSource queues
// both for one press.
void ScriptedTouchSource::KeyDown(KeyCode key)
{
    InputEvent event;
    event.kind = InputEvent::Kind::KeyDown;
    event.key = key;
    m_pending.push_back(event);
}

void ScriptedTouchSource::KeyUp(KeyCode key)
{
    InputEvent event;
    event.kind = InputEvent::Kind::KeyUp;
    event.key = key;
    m_pending.push_back(event);
}

void ScriptedTouchSource::Type(std::string text)
{
    InputEvent event;
    event.kind = InputEvent::Kind::TextInput;
    event.text = std::move(text);
    m_pending.push_back(std::move(event));
}

void ScriptedTouchSource::Navigate(NavigationCommand command, InputDevice device, long long padId)
{
    m_pending.push_back(InputEvent::Navigation(command, device, padId));
}

void ScriptedTouchSource::Drain(std::vector<InputEvent>& out)
{
    // Appends, because the input system may already have placed held-back events in `out`.
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

void ScriptedTouchSource::Push(InputEvent::Kind kind, long long contactId, glm::vec2 position)
{
    InputEvent event;
    event.kind = kind;
    event.contactId = contactId;
    event.position = position;
    m_pending.push_back(event);
}

} // namespace Corvel
