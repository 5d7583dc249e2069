#pragma once

#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace Corvel
{

class MeshRenderer;

/// The picture of a dead-zone area (the rule itself is the "Deadzone" tag the disc reacts to).
/// It sizes its object to the area and keeps the picture's pattern density whatever the size.
class Deadzone : public Component
{
    CORVEL_COMPONENT(Deadzone)
public:
    Ref<MeshRenderer> spriteRenderer;
    glm::vec2 m_size{1.0f}; ///< x across, y along the board

    void Fields(FieldVisitor& v) override;
    /// Applies the size: local scale (x, unchanged, y) and the picture's "_Tiling".
    void ApplySize();

protected:
    void Awake() override;

private:
    MaterialPropertyBlock m_propertyBlock;
};

} // namespace Corvel
