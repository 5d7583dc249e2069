#pragma once

#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/InterfaceMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRect.h"

namespace Corvel::UI
{

/// One corner of an interface triangle, in canvas space.
using UIVertex = InterfaceVertex;

/// Collects the triangles of a canvas in draw order, merging neighbours that share a texture and
/// clip into one batch: the mesh the render system's interface pass draws. Graphics add triangles
/// in their own space; the builder moves them into canvas space with the current matrix.
class UIMeshBuilder
{
public:
    void SetMatrix(const glm::mat4& localToCanvas) { m_matrix = localToCanvas; }
    void SetClip(std::optional<UIRect> clip);
    void SetTexture(TexturePtr texture) { m_texture = std::move(texture); }
    /// Colour every following vertex is multiplied by (the fade groups' alpha).
    void SetColorMultiplier(const glm::vec4& multiplier) { m_multiplier = multiplier; }

    /// Corners in the graphic's own space.
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
    /// Lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UIVertex& ll, const UIVertex& ul, const UIVertex& ur, const UIVertex& lr);
    /// An axis-aligned quad of one colour.
    void AddRect(const UIRect& rect, const UIRect& uv, const glm::vec4& color);

    const InterfaceMesh& mesh() const { return m_mesh; }
    const std::vector<UIVertex>& vertices() const { return m_mesh.vertices; }
    const std::vector<InterfaceBatch>& batches() const { return m_mesh.batches; }
    void Clear();

private:
    UIVertex Move(const UIVertex& v) const;

    InterfaceMesh m_mesh;
    glm::mat4 m_matrix{1.0f};
    std::optional<InterfaceClip> m_clip;
    TexturePtr m_texture;
    glm::vec4 m_multiplier{1.0f};
};

} // namespace Corvel::UI
