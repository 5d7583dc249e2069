#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Navigation.h"
#include "engine/input/Touch.h"

namespace Corvel
{

/// A raw happening from an input source, in the order it happened within a frame.
struct InputEvent
{
    enum class Kind
    {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        TextInput, ///< characters typed (while text input is on), UTF-8 in `text`
        Navigate,  ///< a focus step: `command` from `device` (a game pad's id in `contactId`)
        /// A game pad's aiming stick (the right one) now: `position` is its deflection, x right and
        /// y up, each -1..1; `contactId` is the pad's id.
        AimStick,
        PadRemoved, ///< the game pad `contactId` went away
    };
    Kind kind = Kind::TouchDown;
    /// The source's own contact id (any value, stable while the contact lasts).
    long long contactId = 0;
    glm::vec2 position{0.0f}; ///< pixels, y up from the bottom-left
    KeyCode key = KeyCode::Escape;
    std::string text;
    NavigationCommand command = NavigationCommand::Submit;
    InputDevice device = InputDevice::Keyboard;
    TouchType touchType = TouchType::Direct; ///< for touches

    static InputEvent Navigation(NavigationCommand command, InputDevice device, long long padId = 0)
    {
        InputEvent event;
        event.kind = Kind::Navigate;
        event.command = command;
        event.device = device;
        event.contactId = padId;
        return event;
    }
};

} // namespace Corvel
