#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"

namespace Corvel
{

/// Outlines silhouettes where the camera's depth jumps (shader "Hidden/OutlineDepth").
class OutlineEffect : public ImageEffect
{
    CORVEL_COMPONENT(OutlineEffect)
public:
    OutlineEffect();

    MaterialPtr material;
    Ref<Camera> m_camera;
    std::int32_t m_width = 16;     ///< line width; 16 is about 1.5 pixels on a 960-pixel-high screen
    float m_depthThreshold = 1.0f; ///< world units of depth step that make an edge
    float m_thresholdScale = 4.0f; ///< how much the threshold grows with distance
    glm::vec4 m_color{0.12f, 0.1f, 0.16f, 1.0f};

    void Fields(FieldVisitor& v) override;
    const Material* OnRenderImage(const ImageEffectContext& context) override;

protected:
    void OnEnable() override;

private:
    void AskForDepth();
};

} // namespace Corvel
