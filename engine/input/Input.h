#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Navigation.h"
#include "engine/input/Touch.h"

namespace Corvel
{

/// This frame's touches, keys and axes, read from the current input system (nothing when there
/// is none). The mouse's left button stands in for a finger.
class Input
{
public:
    static int touchCount();
    /// The i-th touch, oldest first; a default touch for an index out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    /// -1, 0 or 1: "Horizontal" from the left and right arrows, "Vertical" from down and up.
    /// Any other axis name reads 0.
    static float GetAxisRaw(std::string_view axis);
    static bool GetKey(KeyCode key);
    /// Pressed this frame (Escape is the back key).
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// The text typed this frame (UTF-8; empty unless text input is on).
    static const std::string& inputString();
    /// This frame's focus steps (arrows, Return, Escape, a game pad's d-pad, left stick, A and B).
    static const std::vector<NavigationEvent>& navigation();
};

} // namespace Corvel
