#pragma once

namespace Corvel
{

/// What moves the interface's focus without a pointer: the arrow keys or a game pad's d-pad and
/// left stick, Return or the pad's A, and the back key (Escape, the pad's B).
enum class NavigationCommand
{
    Up,
    Down,
    Left,
    Right,
    Submit,
    Back,
};

enum class InputDevice
{
    Keyboard,
    GamePad,
};

/// One navigation step of a frame, and where it came from (a text field being typed into keeps
/// the keyboard's for itself).
struct NavigationEvent
{
    NavigationCommand command = NavigationCommand::Submit;
    InputDevice device = InputDevice::Keyboard;
    bool operator==(const NavigationEvent&) const = default;
};

} // namespace Corvel
