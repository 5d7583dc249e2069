#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Corvel
{
class Camera;
class GameObject;
} // namespace Corvel

namespace Corvel::UI
{

/// Conversions between screen points and interface elements.
namespace RectTransformUtility
{

/// The point of the element's own space (its pivot at the origin, canvas units) under a screen
/// point in pixels. On a screen canvas the camera is not used; on a world canvas the point is where
/// the camera's ray through the screen point meets the element's plane, so the camera must be the
/// one that sees the element (a pointer event's press camera). False, leaving `local` unchanged,
/// when the element is under no canvas, a world element has no camera, or the ray runs along the
/// element's plane or meets it behind the camera.
bool ScreenPointToLocalPointInRectangle(const GameObject& element, glm::vec2 screenPoint,
                                        const Camera* camera, glm::vec2& local);

/// Where a ray meets an element's plane (z = 0 of its space), in its space: `toLocal` takes the
/// ray's space into the element's. False, leaving `local` unchanged, when the ray runs along the
/// plane, or when `needForward` and the plane lies behind the ray's origin.
bool RayToLocalPoint(const glm::mat4& toLocal, glm::vec3 origin, glm::vec3 direction, bool needForward,
                     glm::vec2& local);

} // namespace RectTransformUtility

} // namespace Corvel::UI
