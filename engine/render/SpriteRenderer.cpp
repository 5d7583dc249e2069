/*
 * Draws one quad per sprite, rebuilding it only when the size changes and putting tint and texture
 * into a property block, not the material. The draw item points at the mesh and block held here,
 * so both must stay put until the frame is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshPrimitives.h"

namespace Corvel
{

void SpriteRenderer::Fields(FieldVisitor& v)
{
    v("size", size);
    v("color", color);
    v("material", material);
    v("sortingOrder", sortingOrder);
}

const Mesh& SpriteRenderer::mesh()
{
    if (size != m_builtSize)
    {
        const MeshPtr quad = MeshPrimitives::Quad(size.x, size.y);
        // Copying the quad would also copy its version, so the count is saved and moved on: 3
        // becomes 4, and the change can be noticed.
        const std::uint64_t version = m_mesh.version;
        m_mesh = *quad;
        m_mesh.version = version + 1;
        m_builtSize = size;
    }
    return m_mesh;
}

void SpriteRenderer::CollectDraws(std::vector<DrawItem>& out)
{
    if (!material)
    {
        return;
    }
    m_block.Clear();
    if (color != glm::vec4(1.0f))
    {
        // The block value replaces the material's colour, so the tint is multiplied in beforehand.
        m_block.SetColor("_Color",
                         material->HasProperty("_Color") ? material->GetColor("_Color") * color : color);
    }
    if (texture)
    {
        m_block.SetTexture("_MainTex", texture);
    }
    DrawItem item;
    item.mesh = &mesh();
    item.material = material.get();
    item.block = m_block.isEmpty() ? nullptr : &m_block;
    item.model = transform().localToWorldMatrix();
    item.layer = gameObject().layer();
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

} // namespace Corvel
