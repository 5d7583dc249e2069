#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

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
    };
    Kind kind = Kind::TouchDown;
    /// The source's own contact id (any value, stable while the contact lasts).
    long long contactId = 0;
    glm::vec2 position{0.0f}; ///< pixels, y up from the bottom-left
    KeyCode key = KeyCode::Escape;
    std::string text;
};

} // namespace Corvel
