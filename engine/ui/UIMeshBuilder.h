#pragma once

#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/UIRect.h"

namespace Corvel::UI
{

/// One corner of an interface triangle, in canvas space.
struct UIVertex
{
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

/// A run of triangles drawn with one texture and one clip rectangle.
struct UIBatch
{
    TexturePtr texture; ///< null: plain white
    std::optional<UIRect> clip;
    std::size_t first = 0; ///< first vertex
    std::size_t count = 0; ///< vertices (three per triangle)
};

/// Collects the triangles of a canvas in draw order, merging neighbours that share a texture and
/// clip into one batch. Graphics add triangles in their own space; the builder moves them into
/// canvas space with the current matrix.
class UIMeshBuilder
{
public:
    void SetMatrix(const glm::mat4& localToCanvas) { m_matrix = localToCanvas; }
    void SetClip(std::optional<UIRect> clip) { m_clip = clip; }
    void SetTexture(TexturePtr texture) { m_texture = std::move(texture); }
    /// Colour every following vertex is multiplied by (the fade groups' alpha).
    void SetColorMultiplier(const glm::vec4& multiplier) { m_multiplier = multiplier; }

    /// Corners in the graphic's own space.
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
    /// Lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UIVertex& ll, const UIVertex& ul, const UIVertex& ur, const UIVertex& lr);
    /// An axis-aligned quad of one colour.
    void AddRect(const UIRect& rect, const UIRect& uv, const glm::vec4& color);

    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<UIBatch>& batches() const { return m_batches; }
    void Clear();

private:
    UIVertex Move(const UIVertex& v) const;

    std::vector<UIVertex> m_vertices;
    std::vector<UIBatch> m_batches;
    glm::mat4 m_matrix{1.0f};
    std::optional<UIRect> m_clip;
    TexturePtr m_texture;
    glm::vec4 m_multiplier{1.0f};
};

} // namespace Corvel::UI
