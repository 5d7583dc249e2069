#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Corvel
{

enum class LineAlignment
{
    View,       ///< the ribbon turns to face the main camera (up when there is none)
    TransformZ, ///< the ribbon's front faces the object's -z, like a quad
};

inline std::span<const std::string_view> EnumNames(LineAlignment)
{
    static constexpr std::array<std::string_view, 2> names{"View", "TransformZ"};
    return names;
}

enum class LineTextureMode
{
    Stretch, ///< the texture spans the whole line once
    Tile,    ///< the texture repeats once per world unit of length (scaled by the material's "_Tiling")
};

inline std::span<const std::string_view> EnumNames(LineTextureMode)
{
    static constexpr std::array<std::string_view, 2> names{"Stretch", "Tile"};
    return names;
}

/// A polyline drawn as a flat ribbon through `positions` (world space, or the object's space when
/// `useWorldSpace` is off): its width goes from startWidth to endWidth and its colour from
/// startColor to endColor along the length. The world-space mesh is rebuilt only when something
/// changed: the points, the settings, the object (local space) or the camera (View alignment).
///   {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 5]], "startWidth": 0.2,
///    "endColor": [1, 1, 1, 0], "material": {"shader": "Transparent"}}
class LineRenderer : public Renderer
{
    CORVEL_COMPONENT(LineRenderer)
public:
    bool useWorldSpace = true;
    float startWidth = 0.1f; ///< world units
    float endWidth = 0.1f;   ///< world units
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    LineAlignment alignment = LineAlignment::View;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    MaterialPtr material;

    void Fields(FieldVisitor& v) override;

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    /// New points start at the origin; extra points are dropped.
    void SetPositionCount(int count);
    /// Ignored (logged) outside 0..positionCount-1.
    void SetPosition(int index, const glm::vec3& position);
    /// The origin outside 0..positionCount-1.
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::span<const glm::vec3> positions);
    const std::vector<glm::vec3>& positions() const { return m_positions; }

    /// The world-space ribbon for the current points and camera, rebuilt when needed.
    const Mesh& mesh();
    /// How many times the ribbon has been rebuilt (tests check that still lines are not rebuilt).
    std::uint64_t rebuildCount() const { return m_rebuilds; }

    void CollectDraws(std::vector<DrawItem>& out) override;

private:
    /// Everything the ribbon is built from, to tell when it must be rebuilt.
    struct BuildInputs
    {
        std::vector<glm::vec3> positions;
        bool useWorldSpace = true;
        float startWidth = 0.0f;
        float endWidth = 0.0f;
        glm::vec4 startColor{0.0f};
        glm::vec4 endColor{0.0f};
        LineAlignment alignment = LineAlignment::View;
        LineTextureMode textureMode = LineTextureMode::Stretch;
        glm::mat4 model{1.0f};
        bool hasEye = false;
        glm::vec3 eye{0.0f};
        bool operator==(const BuildInputs&) const = default;
    };

    BuildInputs CurrentInputs() const;
    void Rebuild(const BuildInputs& inputs);

    std::vector<glm::vec3> m_positions;
    Mesh m_mesh;
    BuildInputs m_built;
    bool m_everBuilt = false;
    std::uint64_t m_rebuilds = 0;
};

} // namespace Corvel
