/*
 * Turns a size, a column count and a list of rows into one two-layer mesh, then passes it to the
 * collider, the event's listeners and the mesh filter, in that order. Awake starts this from the
 * component's own fields; BuildMesh places the grid points and AppendRowTriangles adds the faces
 * row by row. Both rely on the index layout of BoardGrid, so vertex order and face indices must
 * change together. Holes drop faces but no grid points, which keeps the index arithmetic regular.
 */
#include "game/board/BoardGenerator.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

namespace Corvel
{

namespace
{
/// Vertex indices of the two layers of a board with `collumnCount` columns.
struct BoardGrid
{
    std::uint32_t width;        ///< grid points per grid line, C + 1
    std::uint32_t halfVertices; ///< vertices per layer, (R + 1) * (C + 1)

    std::uint32_t T(std::int32_t r, std::int32_t c) const
    {
        return static_cast<std::uint32_t>(r) * width + static_cast<std::uint32_t>(c);
    }
    // The bottom layer repeats the top one, so a point's lower twin lies halfVertices further on.
    // With 2 columns and 1 row, width is 3 and halfVertices is 6: T(1, 0) is 3 and B(1, 0) is 9.
    std::uint32_t B(std::int32_t r, std::int32_t c) const { return halfVertices + T(r, c); }
};

BoardGrid MakeGrid(std::int32_t collumnCount, std::size_t rowCount)
{
    const auto width = static_cast<std::uint32_t>(collumnCount) + 1u;
    return BoardGrid{width, static_cast<std::uint32_t>(rowCount + 1) * width};
}

/// Appends one triangle; its corners run clockwise seen from its front.
void Triangle(std::vector<std::uint32_t>& triangles, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}
} // namespace

bool BoardGenerator::IsHole(const std::vector<BoardLine>& rows, std::int32_t row, std::int32_t column)
{
    // The row is not range-checked here, so callers must pass a valid one. Duplicate hole entries
    // change nothing.
    const auto& holes = rows[static_cast<std::size_t>(row)].holesPosition;
    return std::find(holes.begin(), holes.end(), column) != holes.end();
}

void BoardGenerator::AppendRowTriangles(std::vector<std::uint32_t>& triangles, std::int32_t row,
                                        std::int32_t collumnCount, const std::vector<BoardLine>& rows)
{
    const auto R = static_cast<std::int32_t>(rows.size());
    const std::int32_t C = collumnCount;
    // Also guarantees that columns 0 and C - 1 exist for the side-wall tests after the loop.
    if (C < 1 || row < 0 || row >= R)
    {
        return;
    }
    const BoardGrid g = MakeGrid(C, rows.size());
    const std::int32_t r = row;
    const auto solid = [&](std::int32_t cellRow, std::int32_t c) { return !IsHole(rows, cellRow, c); };
    auto& t = triangles;

    for (std::int32_t c = 0; c < C; ++c)
    {
        if (solid(r, c))
        {
            // The top turns from forwards (+z) to right (+x), whose cross product points up; the
            // underside takes the opposite turn so that it faces down.
            Triangle(t, g.T(r, c), g.T(r + 1, c), g.T(r, c + 1));
            Triangle(t, g.T(r + 1, c), g.T(r + 1, c + 1), g.T(r, c + 1));
            Triangle(t, g.B(r, c), g.B(r, c + 1), g.B(r + 1, c));
            Triangle(t, g.B(r + 1, c), g.B(r, c + 1), g.B(r + 1, c + 1));
            // Near outer wall, facing -z. A hole in row 0 gets none, which leaves a notch open at
            // the edge.
            if (r == 0)
            {
                Triangle(t, g.T(0, c), g.T(0, c + 1), g.B(0, c));
                Triangle(t, g.T(0, c + 1), g.B(0, c + 1), g.B(0, c));
            }
            if (r == R - 1)
            {
                Triangle(t, g.T(R, c), g.B(R, c), g.T(R, c + 1));
                Triangle(t, g.T(R, c + 1), g.B(R, c), g.B(R, c + 1));
            }
            // Rim walls are left to the neighbouring hole, so each is added once. On a 3 by 3
            // board with only the middle cell a hole, the solid cells give 32 triangles, the
            // outline 24 and the hole 8: 64 in all.
            continue;
        }
        // A hole: no face covers it; walls line it wherever a solid cell borders it.
        if (c > 0 && solid(r, c - 1))
        {
            // The four rim walls face into the hole, this one towards +x, hence their differing
            // corner orders. Adjacent holes get no wall between them and merge into one opening.
            Triangle(t, g.T(r, c), g.T(r + 1, c), g.B(r, c));
            Triangle(t, g.B(r, c), g.T(r + 1, c), g.B(r + 1, c));
        }
        if (c < C - 1 && solid(r, c + 1))
        {
            Triangle(t, g.T(r + 1, c + 1), g.T(r, c + 1), g.B(r, c + 1));
            Triangle(t, g.B(r, c + 1), g.B(r + 1, c + 1), g.T(r + 1, c + 1));
        }
        if (r > 0 && solid(r - 1, c))
        {
            Triangle(t, g.T(r, c), g.B(r, c), g.T(r, c + 1));
            Triangle(t, g.T(r, c + 1), g.B(r, c), g.B(r, c + 1));
        }
        if (r < R - 1 && solid(r + 1, c))
        {
            Triangle(t, g.B(r + 1, c + 1), g.B(r + 1, c), g.T(r + 1, c));
            Triangle(t, g.T(r + 1, c), g.T(r + 1, c + 1), g.B(r + 1, c + 1));
        }
    }
    // The left and right outer walls are tested separately, because on a one-column board the same
    // cell needs both.
    if (solid(r, 0))
    {
        Triangle(t, g.T(r, 0), g.B(r, 0), g.T(r + 1, 0));
        Triangle(t, g.B(r, 0), g.B(r + 1, 0), g.T(r + 1, 0));
    }
    if (solid(r, C - 1))
    {
        Triangle(t, g.T(r, C), g.T(r + 1, C), g.B(r, C));
        Triangle(t, g.B(r, C), g.T(r + 1, C), g.B(r + 1, C));
    }
}

MeshPtr BoardGenerator::BuildMesh(glm::vec2 size, std::int32_t collumnCount,
                                  const std::vector<BoardLine>& rows)
{
    // The positions divide by the column and row counts.
    if (collumnCount < 1 || rows.empty())
    {
        return nullptr;
    }
    const std::size_t rowCount = rows.size();
    const BoardGrid g = MakeGrid(collumnCount, rowCount);
    const std::uint32_t halfVertices = g.halfVertices;

    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Board";
    std::vector<glm::vec3> vertices(2 * static_cast<std::size_t>(halfVertices));
    const float columnWidth = size.x / static_cast<float>(collumnCount);
    const float rowLength = size.y / static_cast<float>(rowCount);
    for (std::uint32_t layer = 0; layer < 2; ++layer)
    {
        const float y = layer == 0 ? 0.0f : -1.0f;
        for (std::size_t r = 0; r <= rowCount; ++r)
        {
            for (std::int32_t c = 0; c <= collumnCount; ++c)
            {
                // With size.x = 4 and 2 columns, the points lie at x = -2, 0 and 2.
                const float x = columnWidth * static_cast<float>(c) - size.x * 0.5f;
                const float z = rowLength * static_cast<float>(r);
                vertices[layer * halfVertices + r * g.width + static_cast<std::uint32_t>(c)] =
                    glm::vec3(x, y, z);
            }
        }
    }

    std::vector<std::uint32_t> triangles;
    for (std::size_t r = 0; r < rowCount; ++r)
    {
        AppendRowTriangles(triangles, static_cast<std::int32_t>(r), collumnCount, rows);
    }

    mesh->vertices = std::move(vertices);
    mesh->triangles = std::move(triangles);
    // Sized from the mesh, since the local vector has been moved from.
    mesh->uv.assign(mesh->vertices.size(), glm::vec2(0.0f));
    // Needs the vertices and triangles in place.
    mesh->RecalculateNormals();
    return mesh;
}

void BoardGenerator::GenerateMesh()
{
    GenerateMesh(mat, m_size, m_Xsubdivisions, m_Zsubdivisions);
}

void BoardGenerator::GenerateMesh([[maybe_unused]] const MaterialPtr& material, glm::vec2 size,
                                  std::int32_t collumnCount, const std::vector<BoardLine>& rows)
{
    MeshPtr mesh = BuildMesh(size, collumnCount, rows);
    if (!mesh)
    {
        // Leave the previous board in place rather than hand out a mesh of NaN positions.
        Log::Warning("BoardGenerator", "GenerateMesh() needs at least one column and one row (columns " +
                                           std::to_string(collumnCount) + ", rows " +
                                           std::to_string(rows.size()) + ")");
        return;
    }
    // Stored before the hand-over, so a listener calling mesh() during the event gets the new
    // board; the mesh filter is still unchanged at that point.
    m_mesh = mesh;
    HandMeshToCollider(mesh);
    if (MeshFilter* filter = m_meshFilter.get())
    {
        filter->sharedMesh = mesh;
    }
    if (MeshRenderer* renderer = m_meshRenderer.get())
    {
        renderer->SetSharedMaterial(mat);
    }
}

void BoardGenerator::HandMeshToCollider(const MeshPtr& mesh)
{
    if (MeshCollider* collider = m_meshCollider.get())
    {
        collider->sharedMesh = mesh;
        collider->MeshChanged();
    }
    // Raised even when no collider is set.
    onMeshGenerated.Raise(mesh);
}

void BoardGenerator::Fields(FieldVisitor& v)
{
    v("m_meshRenderer", m_meshRenderer);
    v("m_meshFilter", m_meshFilter);
    v("m_meshCollider", m_meshCollider);
    v("mat", mat);
    v("m_size", m_size);
    v("m_Xsubdivisions", m_Xsubdivisions);
    v("m_Zsubdivisions", m_Zsubdivisions);
    // The mesh, the collider's tree and the cell loops grow with these; far past any playable board
    // they would exhaust memory or the physics engine's triangle indices.
    v.Limit("m_size", m_size.x, kMinSize, kMaxSize);
    v.Limit("m_size", m_size.y, kMinSize, kMaxSize);
    // At both maxima the mesh has 2 * 513 * 65 = 66690 vertices, more than 16-bit indices can
    // address.
    v.Limit("m_Xsubdivisions", m_Xsubdivisions, 1, kMaxColumns);
    v.Limit("m_Zsubdivisions", static_cast<double>(m_Zsubdivisions.size()), 1, kMaxRows);
}

void BoardGenerator::Awake()
{
    // If the fields are rejected here, mesh() stays null, as there is no earlier board to keep.
    GenerateMesh();
}

} // namespace Corvel
