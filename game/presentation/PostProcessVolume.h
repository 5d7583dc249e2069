#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

/// The main camera's look: a colour grade and a vignette, drawn by a PostProcessLayer that names
/// this volume. The defaults are a light, warm grade with a little more colour and a soft
/// darkening towards the corners that keeps the eye on the board.
class PostProcessVolume : public Component
{
    CORVEL_COMPONENT(PostProcessVolume)
public:
    float m_exposure = 0.0f;                           ///< stops; 0 keeps the brightness, 1 doubles it
    glm::vec4 m_colorFilter{1.0f, 0.99f, 0.96f, 1.0f}; ///< multiplies the picture; below white tints it
    float m_contrast = 1.08f;                          ///< around mid grey; 1 keeps it, usually 0.8..1.3
    float m_saturation = 1.1f;                         ///< 1 keeps it, 0 is grey, usually 0.8..1.4
    glm::vec4 m_vignetteColor{0.08f, 0.06f, 0.14f, 1.0f};
    float m_vignetteIntensity = 0.32f;  ///< 0..1: how far the corners move to the vignette colour
    float m_vignetteSmoothness = 0.55f; ///< 0..1: share of the way from the corners inwards it fades over

    void Fields(FieldVisitor& v) override;
};

} // namespace Corvel
