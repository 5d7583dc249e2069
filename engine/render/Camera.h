#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace Corvel
{

enum class CameraClearFlags
{
    Skybox,     ///< the scene's sky (RenderSettings::skybox), solid colour when there is none
    SolidColor, ///< backgroundColor
    Depth,      ///< keeps the colour, clears depth (a camera drawn over another)
    Nothing,
};

/// Extra textures a camera is asked to produce for full-screen effects (bit flags).
enum DepthTextureMode : unsigned
{
    DepthTextureNone = 0,
    DepthTextureDepth = 1,
    DepthTextureDepthNormals = 2,
};

/// A line from a point through the scene.
struct CameraRay
{
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; ///< unit length
};

/// Renders the scene from its object's pose, looking along the object's forward. Cameras draw in
/// order of `depth` (lowest first); one with a target texture draws into it instead of the screen.
/// Screen points are in pixels with the origin at the bottom left.
class Camera : public Component
{
    CORVEL_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f; ///< degrees, vertical
    /// World half-height of the view of an orthographic projection; touch surfaces turn pixel
    /// movements into world units with it. The projection itself is always perspective.
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu; ///< bit n set: objects on layer n are drawn
    float depth = 0.0f;
    unsigned depthTextureMode = DepthTextureNone;
    TexturePtr targetTexture; ///< a render target, or null for the screen

    void Fields(FieldVisitor& v) override;

    /// The target texture's size, or the screen's.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    /// Perspective projection to GL clip space (depth -1..1).
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// x, y in pixels; z the distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The ray from the camera through the screen point (pixels).
    CameraRay ScreenPointToRay(const glm::vec2& screen) const;

    /// The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();
    /// The main camera's object; without an enabled main camera, the object tagged "MainCamera".
    static GameObject* mainObject();
    /// The enabled cameras on active objects, sorted by depth (stable).
    static std::vector<Camera*> AllCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Corvel
