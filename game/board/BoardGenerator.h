#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/BoardLine.h"

namespace Corvel
{

/// Builds a level's playing surface from a few designer numbers: a slab `m_size.x` wide (local X,
/// centred) and `m_size.y` long (local Z, from 0 forwards), one unit thick below y = 0, cut into
/// `m_Xsubdivisions` columns and one row per `m_Zsubdivisions` entry whose listed cells are holes.
/// The one mesh (top, underside, outer walls, hole rims; vertices shared between faces) goes to the
/// collider and the renderer, so discs slide on exactly what is drawn and fall through the holes.
/// The board is generated when its object is created.
class BoardGenerator : public Component
{
    CORVEL_COMPONENT(BoardGenerator)
public:
    MaterialPtr mat; ///< the board material given to the renderer

    /// Raised with every new board mesh, first, where the mesh collider takes it.
    Event<const MeshPtr&> onMeshGenerated;

    MeshRenderer* meshRenderer() const { return m_meshRenderer.get(); }
    /// The last generated mesh; null before the first generation.
    const MeshPtr& mesh() const { return m_mesh; }

    /// Rebuilds the board from the component's own fields.
    void GenerateMesh();
    /// Rebuilds the board from the arguments. The renderer always receives `mat`: the material
    /// argument is accepted for callers that pass one and has no effect.
    void GenerateMesh(const MaterialPtr& material, glm::vec2 size, std::int32_t collumnCount,
                      const std::vector<BoardLine>& rows);

    /// The board's mesh: vertices (top layer, then bottom layer, row by row), triangles, (0, 0)
    /// texture coordinates and smoothed normals. Null when there is not at least one column and one row.
    static MeshPtr BuildMesh(glm::vec2 size, std::int32_t collumnCount, const std::vector<BoardLine>& rows);
    /// Appends the triangles of row `row` (0 = nearest) to `triangles`; nothing for a row or column
    /// count out of range.
    static void AppendRowTriangles(std::vector<std::uint32_t>& triangles, std::int32_t row,
                                   std::int32_t collumnCount, const std::vector<BoardLine>& rows);

    // Designer-set in the level template; the references point at components of the board's object.
    Ref<MeshRenderer> m_meshRenderer;
    Ref<MeshFilter> m_meshFilter;
    Ref<MeshCollider> m_meshCollider;
    glm::vec2 m_size{0.0f};           ///< x: width across (local X), y: length forwards (local Z), units
    std::int32_t m_Xsubdivisions = 0; ///< column count, at least 1
    std::vector<BoardLine> m_Zsubdivisions; ///< one entry per row, nearest first; at least 1

    /// The ranges a template may set (width and length in units, column and row counts).
    static constexpr double kMinSize = 0.1;
    static constexpr double kMaxSize = 1000.0;
    static constexpr int kMaxColumns = 64;
    static constexpr int kMaxRows = 512;

    void Fields(FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    /// Whether `column` is listed as a hole of row `row` (a row of `rows`).
    static bool IsHole(const std::vector<BoardLine>& rows, std::int32_t row, std::int32_t column);
    /// The mesh collider takes the board mesh here.
    void HandMeshToCollider(const MeshPtr& mesh);

    MeshPtr m_mesh;
};

} // namespace Corvel
