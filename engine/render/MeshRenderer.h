#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace Corvel
{

/// Draws the mesh of the object's MeshFilter with its materials, one per sub-mesh (boards and
/// generated props have one). The property block overrides material values for this renderer only.
class MeshRenderer : public Renderer
{
    CORVEL_COMPONENT(MeshRenderer)
public:
    std::vector<MaterialPtr> sharedMaterials;

    /// The first material, or null when there is none.
    MaterialPtr sharedMaterial() const;
    /// Makes `material` the renderer's only material.
    void SetSharedMaterial(MaterialPtr material);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_propertyBlock = block; }
    /// Copies the renderer's overrides into `block` (empty when none were set).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = m_propertyBlock; }
    const MaterialPropertyBlock& propertyBlock() const { return m_propertyBlock; }

    void Fields(FieldVisitor& v) override;
    /// One draw of the MeshFilter's mesh per material.
    void CollectDraws(std::vector<DrawItem>& out) override;

private:
    MaterialPropertyBlock m_propertyBlock;
};

} // namespace Corvel
