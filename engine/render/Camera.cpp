/*
 * Keeps the list of enabled cameras and converts between world space and screen pixels. OnEnable
 * and OnDisable maintain the list in the order of enabling; main() searches it in that order,
 * while AllCameras() returns a copy sorted by depth. The matrices are not cached: each call builds
 * them from the transform, the lens fields and the current pixel size, so changes to those show at
 * once.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"

namespace Corvel
{

namespace
{
std::vector<Camera*>& Registry()
{
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

void Camera::Fields(FieldVisitor& v)
{
    v("fieldOfView", fieldOfView);
    v("orthographicSize", orthographicSize);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    int clear = static_cast<int>(clearFlags);
    v("clearFlags", clear);
    // The enum passes through an int, and the clamp keeps an out-of-range stored value within the
    // enumerators: 7 becomes 3, Nothing.
    clearFlags = static_cast<CameraClearFlags>(std::clamp(clear, 0, 3));
    v("backgroundColor", backgroundColor);
    v("cullingMask", cullingMask);
    v("depth", depth);
    v("depthTextureMode", depthTextureMode);
}

int Camera::pixelWidth() const
{
    return targetTexture ? targetTexture->width() : Device::screenWidth();
}

int Camera::pixelHeight() const
{
    return targetTexture ? targetTexture->height() : Device::screenHeight();
}

float Camera::aspect() const
{
    const int h = pixelHeight();
    // A height of zero gives a square aspect instead of a division by zero.
    return h > 0 ? float(pixelWidth()) / float(h) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const
{
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // lookAtLH takes a point to look at, not a direction, hence eye plus forward.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const
{
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // With this projection w is the distance along the view axis, so it vanishes for points in the
    // camera's own plane, where the perspective divide has no result.
    if (std::abs(clip.w) < 1e-12f)
    {
        return {0.0f, 0.0f, view.z};
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to the pixel range: on a 1920-pixel-wide target, ndc.x of 0 gives 960 and 1 gives
    // 1920.
    return {(ndc.x * 0.5f + 0.5f) * pixelWidth(), (ndc.y * 0.5f + 0.5f) * pixelHeight(), view.z};
}

CameraRay Camera::ScreenPointToRay(const glm::vec2& screen) const
{
    const glm::vec2 ndc{screen.x / float(std::max(pixelWidth(), 1)) * 2.0f - 1.0f,
                        screen.y / float(std::max(pixelHeight(), 1)) * 2.0f - 1.0f};
    // Undoes the projection for the same pixel at both ends of the clip depth, -1 (near) and 1
    // (far). The ray therefore starts on the near plane, not at the camera's position, and points
    // towards the far one.
    const glm::mat4 inverse = glm::inverse(viewProjectionMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w different from 1, so each point needs its own divide before
    // the two are subtracted.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    CameraRay ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

Camera* Camera::main()
{
    for (Camera* camera : Registry())
    {
        if (camera->gameObject().tag() == "MainCamera")
        {
            return camera;
        }
    }
    return nullptr;
}

GameObject* Camera::mainObject()
{
    if (Camera* camera = main())
    {
        return &camera->gameObject();
    }
    // Reached when no enabled camera has the tag; the object found here may have its camera
    // disabled, so callers should not assume an active one.
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? runtime->FindObjectWithTag("MainCamera") : nullptr;
}

std::vector<Camera*> Camera::AllCameras()
{
    // Sorting a copy leaves the registry in enabling order, which main() depends on to choose
    // between several tagged cameras.
    std::vector<Camera*> cameras = Registry();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

void Camera::OnEnable()
{
    Registry().push_back(this);
}

void Camera::OnDisable()
{
    std::erase(Registry(), this);
}

} // namespace Corvel
