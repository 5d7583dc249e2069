#pragma once

#include "engine/render/ImageEffect.h"

namespace Corvel
{

/// A designer's check: the picture in grey, optionally flagging greys darker than the threshold
/// (shader "Hidden/GrayscaleDebugger").
class Camera_GrayscaleDebug : public ImageEffect
{
    CORVEL_COMPONENT(Camera_GrayscaleDebug)
public:
    Camera_GrayscaleDebug();

    MaterialPtr material;
    float m_threshold = 0.5f; ///< grey level (0..1) below which _Debug flags pixels
    float m_debug = 0.0f;     ///< above 0.5: flag the dark greys

    void Fields(FieldVisitor& v) override;
    const Material* OnRenderImage(const ImageEffectContext& context) override;
};

} // namespace Corvel
