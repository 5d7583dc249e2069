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

void UIMeshBuilder::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c)
{
    if (m_batches.empty() || m_batches.back().texture != m_texture || m_batches.back().clip != m_clip)
    {
        m_batches.push_back(UIBatch{m_texture, m_clip, m_vertices.size(), 0});
    }
    m_vertices.push_back(Move(a));
    m_vertices.push_back(Move(b));
    m_vertices.push_back(Move(c));
    m_batches.back().count += 3;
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
    m_vertices.clear();
    m_batches.clear();
    m_matrix = glm::mat4(1.0f);
    m_clip.reset();
    m_texture.reset();
    m_multiplier = glm::vec4(1.0f);
}

} // namespace Corvel::UI
