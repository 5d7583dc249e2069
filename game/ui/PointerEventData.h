#pragma once

#include <glm/vec2.hpp>

namespace Corvel
{

/// One pointer notification for an interface element.
struct PointerEventData
{
    int pointerId = 0;
    glm::vec2 position{0.0f}; ///< screen pixels, y up from the bottom-left
    glm::vec2 delta{0.0f};    ///< pixels moved since the previous notification
};

} // namespace Corvel
