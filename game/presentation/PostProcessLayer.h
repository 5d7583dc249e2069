#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ImageEffect.h"
#include "game/presentation/PostProcessVolume.h"

namespace Corvel
{

/// Draws the camera's picture through the grade and vignette of its volume (shader
/// "Hidden/PostProcessGrade"). Without an enabled volume the picture is left as it is.
class PostProcessLayer : public ImageEffect
{
    CORVEL_COMPONENT(PostProcessLayer)
public:
    PostProcessLayer();

    MaterialPtr material;
    Ref<PostProcessVolume> m_volume;

    void Fields(FieldVisitor& v) override;
    const Material* OnRenderImage(const ImageEffectContext& context) override;
};

} // namespace Corvel
