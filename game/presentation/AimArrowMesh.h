#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

namespace Corvel
{

/// The flat aiming arrow lying on the board: a shaft that lengthens with the pull and a head that
/// keeps its shape. The drag control stretches the arrow's parent along z with the power (1 to 3
/// times) and pops the arrow in by growing its own y scale from 0; this reads both from the
/// object's world scale (stretch = z over x, pop = y over x) and rebuilds its mesh, in world units,
/// only when either changed. The mesh goes to the object's MeshFilter (added when missing).
class AimArrowMesh : public Component
{
    CORVEL_COMPONENT(AimArrowMesh)
public:
    float m_startOffset = 0.6f; ///< world units from the pivot (the disc's centre) to the tail
    float m_length = 0.8f;      ///< world units of shaft per unit of stretch
    float m_shaftWidth = 0.16f; ///< world units
    float m_headWidth = 0.44f;  ///< world units
    float m_headLength = 0.34f; ///< world units
    glm::vec4 m_tailColor{1.0f, 1.0f, 1.0f, 0.1f};
    glm::vec4 m_headColor{1.0f, 1.0f, 1.0f, 0.95f};
    /// Tints of the whole arrow at the weakest pull (stretch 1) and at full power (stretch 3);
    /// white keeps the tail and head colours as they are.
    glm::vec4 m_lowPowerTint{1.0f};
    glm::vec4 m_fullPowerTint{1.0f};

    void Fields(FieldVisitor& v) override;

    /// Builds the arrow for a stretch and a pop factor (0 hidden, 1 full size).
    void Rebuild(float stretch, float pop);
    MeshPtr mesh() const { return m_mesh; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    MeshPtr m_mesh;
    float m_builtStretch = -1.0f;
    float m_builtPop = -1.0f;
};

} // namespace Corvel
