/*
 * Finds the point of an element under a screen point by casting a ray at the element's plane. The
 * first function picks a ray and the inverse matrix from the canvas's render mode; RayToLocalPoint
 * then does the intersection in the element's space, where the plane is simply z = 0.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Corvel::UI::RectTransformUtility
{

bool ScreenPointToLocalPointInRectangle(const GameObject& element, glm::vec2 screenPoint,
                                        const Camera* camera, glm::vec2& local)
{
    const Canvas* canvas = Canvas::RootOf(element);
    if (canvas == nullptr)
    {
        return false;
    }
    const glm::mat4 toCanvas = RectTransform::MatrixTo(element, &canvas->gameObject());
    glm::mat4 toSpace(1.0f);
    glm::vec3 origin(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    const bool world = canvas->renderMode == RenderMode::WorldSpace;
    if (world)
    {
        if (camera == nullptr)
        {
            return false;
        }
        const CameraRay ray = camera->ScreenPointToRay(screenPoint);
        toSpace = glm::inverse(canvas->canvasToWorld() * toCanvas);
        origin = ray.origin;
        direction = ray.direction;
    }
    else
    {
        // A screen canvas lies in the screen's plane: the "ray" runs straight into it.
        toSpace = glm::inverse(canvas->canvasToScreen() * toCanvas);
        origin = glm::vec3(screenPoint, -1.0f);
    }
    // Passing `world` demands a forward hit for a camera ray only; the screen ray's starting depth
    // is arbitrary, so a hit on either side of it counts.
    return RayToLocalPoint(toSpace, origin, direction, world, local);
}

bool RayToLocalPoint(const glm::mat4& toLocal, glm::vec3 origin, glm::vec3 direction, bool needForward,
                     glm::vec2& local)
{
    const glm::vec3 o(toLocal * glm::vec4(origin, 1.0f));
    // A w of 0 keeps the matrix's translation out of the direction.
    const glm::vec3 d(toLocal * glm::vec4(direction, 0.0f));
    // A ray this close to parallel would make the division below blow up.
    if (std::abs(d.z) < 1e-8f)
    {
        return false;
    }
    // Solves o.z + t * d.z = 0: a start at z = 6 with d.z = -2 meets the plane at t = 3.
    const float t = -o.z / d.z;
    if (needForward && t < 0.0f)
    {
        return false;
    }
    local = glm::vec2(o + d * t);
    return true;
}

} // namespace Corvel::UI::RectTransformUtility
