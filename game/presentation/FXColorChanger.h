#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Corvel
{

class ParticleSystem;

/// Recolours a set of particle effects (for designer-bound calls on effect objects): turning
/// their hue while keeping how vivid and bright they are, or replacing their start colour.
/// The effects' main and colour-over-lifetime modules are plain members of each effect, reached
/// through its handle, so nothing needs caching when the component wakes.
class FXColorChanger : public Component
{
    CORVEL_COMPONENT(FXColorChanger)
public:
    glm::vec4 m_targetColor{1.0f};
    std::vector<Ref<ParticleSystem>> m_fxList;

    void Fields(FieldVisitor& v) override;

    /// Plays effect `index`; nothing outside 0..count-1.
    void Play(int index);
    /// Every effect takes the hue of `color`: its start colour (both colours of a two-colour
    /// start) and each colour key of its colour over lifetime keep their saturation, value and
    /// alpha; the alpha keys stay.
    void ShiftHue(const glm::vec4& color);
    /// ShiftHue with m_targetColor.
    void ShiftHue();
    /// Every effect's start colour takes the red, green and blue of `color`, keeping its alpha.
    void ChangeColor(const glm::vec4& color);
};

} // namespace Corvel
