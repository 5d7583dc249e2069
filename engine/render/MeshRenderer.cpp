#include "engine/render/MeshRenderer.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

MaterialPtr MeshRenderer::sharedMaterial() const
{
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material)
{
    sharedMaterials.assign(1, std::move(material));
}

void MeshRenderer::Fields(FieldVisitor& v)
{
    v("materials", sharedMaterials);
}

} // namespace Corvel
