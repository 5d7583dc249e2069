#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Corvel
{

class Camera;

/// What a full-screen effect knows about the image it is given.
struct ImageEffectContext
{
    int width = 0; ///< pixels of the camera's image
    int height = 0;
    const Camera* camera = nullptr;
    /// The inverse of the camera's projection as the device uses it (GL clip space to view space).
    glm::mat4 clipToView{1.0f};
};

/// A full-screen effect on the camera of its object. Every frame the renderer asks each enabled
/// effect of the camera, in component order, for the material to copy the camera's image
/// through; the image arrives in "_MainTex" and, when the camera asks for a depth texture, the
/// depth in "_CameraDepthTexture". Returning null skips the effect for that frame.
class ImageEffect : public Component
{
public:
    virtual const Material* OnRenderImage(const ImageEffectContext& context) = 0;
};

} // namespace Corvel
