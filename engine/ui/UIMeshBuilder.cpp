/*
 * Turns triangles given in a graphic's own space into one canvas-space vertex list, cut into
 * batches. Rectangles become quads and quads become two triangles, so every vertex goes through
 * AddTriangle. Matrix, clip, texture and multiplier are read as a triangle is added, so they must
 * be set before it.
 */
#include "engine/ui/UIMeshBuilder.h"

namespace Corvel::UI
{

UIVertex UIMeshBuilder::Move(const UIVertex& v) const
{
    UIVertex out = v;
    out.position = glm::vec3(m_matrix * glm::vec4(v.position, 1.0f));
    out.color = v.color * m_multiplier;
    return out;
}

void UIMeshBuilder::SetClip(std::optional<UIRect> clip)
{
    m_clip.reset();
    if (clip)
    {
        m_clip = InterfaceClip{clip->min, clip->max()};
    }
}

void UIMeshBuilder::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c)
{
    std::vector<InterfaceBatch>& batches = m_mesh.batches;
    std::vector<UIVertex>& vertices = m_mesh.vertices;
    // Only the last batch is compared, which keeps the draw order: textures A, B, A give three
    // batches, not two.
    if (batches.empty() || batches.back().texture != m_texture || batches.back().clip != m_clip)
    {
        // The batch starts at the current vertex count, so it must be opened before the three
        // pushes.
        batches.push_back(InterfaceBatch{m_texture, m_clip, vertices.size(), 0});
    }
    vertices.push_back(Move(a));
    vertices.push_back(Move(b));
    vertices.push_back(Move(c));
    batches.back().count += 3;
}

void UIMeshBuilder::AddQuad(const UIVertex& ll, const UIVertex& ul, const UIVertex& ur, const UIVertex& lr)
{
    AddTriangle(ll, ul, ur);
    AddTriangle(ll, ur, lr);
}

void UIMeshBuilder::AddRect(const UIRect& rect, const UIRect& uv, const glm::vec4& color)
{
    const glm::vec2 lo = rect.min;
    const glm::vec2 hi = rect.max();
    const glm::vec2 uvLo = uv.min;
    const glm::vec2 uvHi = uv.max();
    AddQuad(UIVertex{{lo.x, lo.y, 0.0f}, {uvLo.x, uvLo.y}, color},
            UIVertex{{lo.x, hi.y, 0.0f}, {uvLo.x, uvHi.y}, color},
            UIVertex{{hi.x, hi.y, 0.0f}, {uvHi.x, uvHi.y}, color},
            UIVertex{{hi.x, lo.y, 0.0f}, {uvHi.x, uvLo.y}, color});
}

void UIMeshBuilder::Clear()
{
    m_mesh.vertices.clear();
    m_mesh.batches.clear();
    // The drawing state goes back to neutral too, so the next canvas inherits nothing.
    m_matrix = glm::mat4(1.0f);
    m_clip.reset();
    m_texture.reset();
    m_multiplier = glm::vec4(1.0f);
}

} // namespace Corvel::UI
