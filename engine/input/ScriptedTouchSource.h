#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputSource.h"

namespace Corvel
{

/// Input pushed by code: tests and bots press, move and lift fingers and keys between frames, and
/// the next frame's input phase sees them as if they came from the device.
class ScriptedTouchSource : public InputSource
{
public:
    void Down(long long contactId, glm::vec2 position);
    void Move(long long contactId, glm::vec2 position);
    void Up(long long contactId);
    void Cancel(long long contactId);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    /// Characters typed (UTF-8), as a keyboard delivers them while text input is on.
    void Type(std::string text);
    /// A focus step, as the arrows, Return and Escape or a game pad give it.
    void Navigate(NavigationCommand command, InputDevice device = InputDevice::Keyboard, long long padId = 0);

    void Drain(std::vector<InputEvent>& out) override;

private:
    void Push(InputEvent::Kind kind, long long contactId, glm::vec2 position);

    std::vector<InputEvent> m_pending;
};

} // namespace Corvel
