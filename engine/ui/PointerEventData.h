#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"

namespace Corvel
{
class Camera;
class GameObject;
} // namespace Corvel

namespace Corvel::UI
{

/// One pointer (a finger, or the mouse standing in for one) as the event system reports it to
/// interface elements.
struct PointerEventData
{
    int pointerId = 0;
    glm::vec2 position{0.0f};      ///< screen pixels, y up from the bottom-left
    glm::vec2 delta{0.0f};         ///< pixels moved since the previous notification
    glm::vec2 pressPosition{0.0f}; ///< where the pointer went down
    /// The topmost element under the pointer now (null over nothing).
    GameObject* pointerCurrentRaycast = nullptr;
    /// The element that received the press, and the one being dragged.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    /// The camera that sees the pressed element (null for screen canvases).
    Camera* pressEventCamera = nullptr;
};

} // namespace Corvel::UI
