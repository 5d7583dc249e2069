#pragma once

#include <glm/vec2.hpp>

namespace Corvel
{

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

enum class TouchType
{
    Direct,   ///< a finger or the mouse: it presses what is under it
    Indirect, ///< made up by a game pad's aiming stick: gameplay reads it, the interface presses nothing with
              ///< it
};

/// One finger on the screen during one frame. Positions are in pixels with x to the right and y up
/// from the bottom-left corner of the screen, so "below" means a smaller y.
struct Touch
{
    int fingerId = 0; ///< stable while the finger is down; the lowest free id when it goes down
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; ///< pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
};

} // namespace Corvel
