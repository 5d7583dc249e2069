/*
 * Turns the MeshFilter's mesh into draw items, one for each non-null material, all with the same
 * model matrix, so a second material draws the whole mesh again.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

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
    v("sortingOrder", sortingOrder);
}

void MeshRenderer::CollectDraws(std::vector<DrawItem>& out)
{
    const MeshFilter* filter = GetComponent<MeshFilter>();
    // Without a filter, a mesh or triangles nothing is appended, and `out` keeps what it already
    // held.
    if (filter == nullptr || !filter->sharedMesh || filter->sharedMesh->triangles.empty())
    {
        return;
    }
    const glm::mat4 model = transform().localToWorldMatrix();
    for (const MaterialPtr& material : sharedMaterials)
    {
        if (!material)
        {
            continue;
        }
        DrawItem item;
        item.mesh = filter->sharedMesh.get();
        item.material = material.get();
        // The item borrows this renderer's own block, so the pointer is good only while the
        // renderer lives; null stands for no overrides.
        item.block = m_propertyBlock.isEmpty() ? nullptr : &m_propertyBlock;
        item.model = model;
        item.layer = gameObject().layer();
        item.sortingOrder = sortingOrder;
        out.push_back(item);
    }
}

} // namespace Corvel
