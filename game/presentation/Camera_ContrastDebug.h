#pragma once

#include "engine/render/ImageEffect.h"

namespace Corvel
{

/// A designer's check: marks edges whose brightness step is too small to read
/// (shader "Hidden/ContrastDebugger").
class Camera_ContrastDebug : public ImageEffect
{
    CORVEL_COMPONENT(Camera_ContrastDebug)
public:
    Camera_ContrastDebug();

    MaterialPtr material;
    float m_threshold = 0.15f; ///< brightness steps below this (0..1) are marked
    std::int32_t m_width = 2;  ///< pixels between compared neighbours
    glm::vec4 m_color{1.0f, 0.0f, 0.8f, 1.0f};

    void Fields(FieldVisitor& v) override;
    const Material* OnRenderImage(const ImageEffectContext& context) override;
};

} // namespace Corvel
