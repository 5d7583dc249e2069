#include "game/board/BoardDressing.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/BoardGenerator.h"

namespace Corvel
{

namespace
{
/// Appends a flat quad a-b-c-d (in order around it) facing `normal`; the winding follows the
/// normal so the quad is front-facing from that side.
void AddQuad(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const glm::vec3& normal, const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC,
             const glm::vec2& uvD)
{
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
    mesh.normals.insert(mesh.normals.end(), 4, normal);
    mesh.uv.insert(mesh.uv.end(), {uvA, uvB, uvC, uvD});
    mesh.colors.insert(mesh.colors.end(), 4, glm::vec4(1.0f));
    // Front faces run clockwise seen from the front: the triangle's cross product points at the viewer.
    const bool forward = glm::dot(glm::cross(b - a, c - a), normal) > 0.0f;
    if (forward)
    {
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    else
    {
        mesh.triangles.insert(mesh.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

/// A wall hanging down `depth` from the top edge p-q, facing `normal`; u runs along the edge in
/// world units so the texture lines up from one cell to the next. With a bevel b, the edge first
/// rolls over in a quarter round (b out, b down; normals turning from up to `normal`) and the
/// wall hangs from there; both run b further at each end so that neighbouring edges meet at
/// corners without a gap.
void AddWall(Mesh& mesh, glm::vec3 p, glm::vec3 q, const glm::vec3& normal, float depth, float tileSize,
             float alongStart, float alongEnd, float bevel)
{
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    if (bevel > 0.0f)
    {
        const glm::vec3 along = glm::normalize(q - p);
        p -= along * bevel;
        q += along * bevel;
        alongStart -= bevel;
        alongEnd += bevel;
        constexpr int kSteps = 4;
        for (int i = 0; i < kSteps; ++i)
        {
            const float a0 = 1.5707963f * static_cast<float>(i) / kSteps;
            const float a1 = 1.5707963f * static_cast<float>(i + 1) / kSteps;
            const auto offset = [&](float a)
            { return normal * (bevel * std::sin(a)) + up * (bevel * (std::cos(a) - 1.0f)); };
            const glm::vec3 n =
                glm::normalize(normal * std::sin((a0 + a1) * 0.5f) + up * std::cos((a0 + a1) * 0.5f));
            const float v0 = (bevel * a0) / tileSize;
            const float v1 = (bevel * a1) / tileSize;
            AddQuad(mesh, p + offset(a0), q + offset(a0), q + offset(a1), p + offset(a1), n,
                    {alongStart / tileSize, v0}, {alongEnd / tileSize, v0}, {alongEnd / tileSize, v1},
                    {alongStart / tileSize, v1});
        }
        p += normal * bevel - up * bevel;
        q += normal * bevel - up * bevel;
        depth -= bevel;
    }
    const glm::vec3 down{0.0f, -depth, 0.0f};
    const float u0 = alongStart / tileSize;
    const float u1 = alongEnd / tileSize;
    const float v1 = depth / tileSize;
    AddQuad(mesh, p, q, q + down, p + down, normal, {u0, v1}, {u1, v1}, {u1, 0.0f}, {u0, 0.0f});
}

MeshPtr NewMesh(const char* name)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    return mesh;
}
} // namespace

BoardDressing::Meshes BoardDressing::Build(glm::vec2 size, std::int32_t columns,
                                           const std::vector<BoardLine>& rows, float thickness,
                                           float holeDepth, float tileSize, float bevel)
{
    Meshes meshes;
    if (columns < 1 || rows.empty())
    {
        return meshes;
    }
    tileSize = std::max(tileSize, 0.01f);
    bevel = std::clamp(bevel, 0.0f, std::min(thickness, holeDepth) * 0.5f);
    meshes.top = NewMesh("BoardTop");
    meshes.sides = NewMesh("BoardSides");
    meshes.holeWalls = NewMesh("BoardHoleWalls");
    const auto R = static_cast<std::int32_t>(rows.size());
    const std::int32_t C = columns;
    // Grid points as the generator places them, so the dressing sits exactly on the collider.
    const float columnWidth = size.x / static_cast<float>(C);
    const float rowLength = size.y / static_cast<float>(R);
    const auto X = [&](std::int32_t c) { return columnWidth * static_cast<float>(c) - size.x * 0.5f; };
    const auto Z = [&](std::int32_t r) { return rowLength * static_cast<float>(r); };
    enum class Cell
    {
        Solid,
        Hole,
        Outside
    };
    const auto cell = [&](std::int32_t r, std::int32_t c)
    {
        if (r < 0 || r >= R || c < 0 || c >= C)
        {
            return Cell::Outside;
        }
        const auto& holes = rows[static_cast<std::size_t>(r)].holesPosition;
        return std::find(holes.begin(), holes.end(), c) != holes.end() ? Cell::Hole : Cell::Solid;
    };
    const auto wall = [&](Cell neighbour, const glm::vec3& p, const glm::vec3& q, const glm::vec3& normal,
                          float alongStart, float alongEnd)
    {
        if (neighbour == Cell::Outside)
        {
            AddWall(*meshes.sides, p, q, normal, thickness, tileSize, alongStart, alongEnd, bevel);
        }
        else if (neighbour == Cell::Hole)
        {
            AddWall(*meshes.holeWalls, p, q, normal, holeDepth, tileSize, alongStart, alongEnd, bevel);
        }
    };
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    for (std::int32_t r = 0; r < R; ++r)
    {
        for (std::int32_t c = 0; c < C; ++c)
        {
            if (cell(r, c) != Cell::Solid)
            {
                continue;
            }
            const glm::vec3 nearLeft{X(c), 0.0f, Z(r)};
            const glm::vec3 nearRight{X(c + 1), 0.0f, Z(r)};
            const glm::vec3 farLeft{X(c), 0.0f, Z(r + 1)};
            const glm::vec3 farRight{X(c + 1), 0.0f, Z(r + 1)};
            const auto uv = [tileSize](const glm::vec3& p) { return glm::vec2(p.x, p.z) / tileSize; };
            AddQuad(*meshes.top, nearLeft, farLeft, farRight, nearRight, up, uv(nearLeft), uv(farLeft),
                    uv(farRight), uv(nearRight));
            wall(cell(r - 1, c), nearRight, nearLeft, {0.0f, 0.0f, -1.0f}, -nearRight.x, -nearLeft.x);
            wall(cell(r + 1, c), farLeft, farRight, {0.0f, 0.0f, 1.0f}, farLeft.x, farRight.x);
            wall(cell(r, c - 1), nearLeft, farLeft, {-1.0f, 0.0f, 0.0f}, nearLeft.z, farLeft.z);
            wall(cell(r, c + 1), farRight, nearRight, {1.0f, 0.0f, 0.0f}, -farRight.z, -nearRight.z);
        }
    }
    for (const MeshPtr& mesh : {meshes.top, meshes.sides, meshes.holeWalls})
    {
        mesh->MarkChanged();
    }
    return meshes;
}

void BoardDressing::Rebuild()
{
    const BoardGenerator* board = m_board.get();
    if (board == nullptr)
    {
        return;
    }
    m_meshes = Build(board->m_size, board->m_Xsubdivisions, board->m_Zsubdivisions, m_thickness, m_holeDepth,
                     m_tileSize, m_bevel);
    if (!m_meshes.top)
    {
        return;
    }
    const std::pair<Ref<MeshFilter>*, MeshPtr*> parts[] = {
        {&m_top, &m_meshes.top}, {&m_sides, &m_meshes.sides}, {&m_holeWalls, &m_meshes.holeWalls}};
    for (const auto& [filter, mesh] : parts)
    {
        if (MeshFilter* target = filter->get())
        {
            target->sharedMesh = *mesh;
        }
    }
    if (m_hideBoardRenderer)
    {
        if (MeshRenderer* renderer = board->meshRenderer())
        {
            renderer->SetEnabled(false);
        }
    }
}

void BoardDressing::Fields(FieldVisitor& v)
{
    v("m_board", m_board);
    v("m_top", m_top);
    v("m_sides", m_sides);
    v("m_holeWalls", m_holeWalls);
    v("m_thickness", m_thickness);
    v("m_holeDepth", m_holeDepth);
    v("m_tileSize", m_tileSize);
    v("m_bevel", m_bevel);
    v("m_hideBoardRenderer", m_hideBoardRenderer);
}

void BoardDressing::Start()
{
    // The generator builds its board when it wakes, so its fields are final by the first frame.
    Rebuild();
}

} // namespace Corvel
