/*
 * Checks the three meshes that dress a board: the top surface, the walls around its outline and
 * the walls inside its holes. The expected wall counts are worked out by hand in a table of small
 * boards, and each quad is then probed on both sides against the row descriptions, independently
 * of the code that built it. The static Build function is tested directly with plain values, and
 * one test runs the component inside a headless world to see when it builds and what it hides. A
 * last test covers the rounded edge, which replaces each plain wall by a strip of quads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/BoardDressing.h"
#include "game/board/BoardGenerator.h"
#include "game/boot/GameComponents.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// Each inner list names the hole columns of one row; the first list is the row nearest z = 0, and
// an empty list is a solid row.
std::vector<BoardLine> Rows(std::initializer_list<std::vector<std::int32_t>> holes)
{
    std::vector<BoardLine> rows;
    for (const auto& h : holes)
    {
        rows.push_back(BoardLine{h});
    }
    return rows;
}

struct Case
{
    const char* name;
    glm::vec2 size;
    std::int32_t columns;
    std::vector<BoardLine> rows;
    // A 3 by 3 board has 3 * 4 = 12 outline edges. A hole on the outline takes away the edge it
    // opens, so a hole at the left edge leaves 11.
    std::size_t sideWalls; ///< unit edges of the outer outline
    // Two neighbouring holes form one 2 by 1 opening with 6 edges, not 8, because the edge between
    // them has no solid side.
    std::size_t holeWalls; ///< edges between a solid cell and a hole
};

std::vector<Case> Cases()
{
    return {
        {"solid 3x3", {6, 9}, 3, Rows({{}, {}, {}}), 12, 0},
        {"one hole in the middle", {6, 9}, 3, Rows({{}, {1}, {}}), 12, 4},
        {"two holes side by side share no wall", {8, 9}, 4, Rows({{}, {1, 2}, {}}), 14, 6},
        {"a hole on the left edge opens the outline", {6, 9}, 3, Rows({{}, {0}, {}}), 11, 3},
        {"a hole in the first row has no near wall", {6, 9}, 3, Rows({{1}, {}, {}}), 11, 3},
        {"out-of-range and repeated holes change nothing", {6, 9}, 3, Rows({{}, {1, 1, 7, -1}, {}}), 12, 4},
    };
}

enum class Side
{
    Solid,
    Hole,
    Outside
};

// The board is centred on x = 0 and starts at z = 0, hence the shift of x alone. Holes out of
// range have no effect, as only cells inside the grid are looked up.
Side SideAt(const Case& board, const glm::vec3& p)
{
    const auto R = static_cast<int>(board.rows.size());
    const float x = p.x + board.size.x * 0.5f;
    // Floor, not a plain cast: on the 6 wide board with 3 columns, p.x = -3.05 gives -0.025, which
    // floors to -1 and counts as outside, while a cast would round it to column 0.
    const int c = static_cast<int>(std::floor(x / (board.size.x / static_cast<float>(board.columns))));
    const int r = static_cast<int>(std::floor(p.z / (board.size.y / static_cast<float>(R))));
    if (r < 0 || r >= R || c < 0 || c >= board.columns)
    {
        return Side::Outside;
    }
    const auto& holes = board.rows[static_cast<std::size_t>(r)].holesPosition;
    return std::find(holes.begin(), holes.end(), c) != holes.end() ? Side::Hole : Side::Solid;
}

/// Checks every quad of a wall mesh: it hangs from the top (y 0) down `depth`, its normal is flat
/// and horizontal, solid board lies behind it and `front` in front of it, and its triangles wind
/// towards the normal. Returns the quad count.
std::size_t CheckWalls(const Case& board, const Mesh& mesh, Side front, float depth)
{
    // Quads share no vertices: quad q owns vertices 4q to 4q + 3 and indices 6q to 6q + 5, and the
    // loops below rely on that layout.
    EXPECT_EQ(mesh.vertices.size() % 4, 0u);
    EXPECT_EQ(mesh.triangles.size(), mesh.vertices.size() / 4 * 6);
    for (std::size_t q = 0; q * 4 < mesh.vertices.size(); ++q)
    {
        glm::vec3 centre(0.0f);
        float top = -1e9f;
        float bottom = 1e9f;
        for (std::size_t k = 0; k < 4; ++k)
        {
            centre += mesh.vertices[q * 4 + k] * 0.25f;
            top = std::max(top, mesh.vertices[q * 4 + k].y);
            bottom = std::min(bottom, mesh.vertices[q * 4 + k].y);
            // All four normals of a quad must be equal, otherwise the wall would be shaded as if
            // it were curved.
            EXPECT_EQ(mesh.normals[q * 4 + k], mesh.normals[q * 4]);
        }
        const glm::vec3 n = mesh.normals[q * 4];
        EXPECT_FLOAT_EQ(n.y, 0.0f);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(top, 0.0f);
        EXPECT_FLOAT_EQ(bottom, -depth);
        const glm::vec3 probe{centre.x, -0.01f, centre.z};
        // The centre lies in the middle of a unit edge, so a step of 0.05 along the normal lands
        // in one of the two cells that share the edge, far from any corner. The cells of these
        // boards are 2 by 3.
        EXPECT_EQ(SideAt(board, probe - n * 0.05f), Side::Solid) << "wall " << q << " has no board behind it";
        EXPECT_EQ(SideAt(board, probe + n * 0.05f), front) << "wall " << q << " faces the wrong way";
        for (std::size_t t = q * 6; t < q * 6 + 6; t += 3)
        {
            const glm::vec3 a = mesh.vertices[mesh.triangles[t]];
            const glm::vec3 b = mesh.vertices[mesh.triangles[t + 1]];
            const glm::vec3 c = mesh.vertices[mesh.triangles[t + 2]];
            // The cross product of the two edges points to the side the triangle faces, so a
            // positive dot product means it agrees with the stored normal.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3 << " winds away";
        }
    }
    return mesh.vertices.size() / 4;
}
} // namespace

TEST(BoardDressing, EveryBoundaryEdgeGetsOneWallFacingAwayFromTheBoardAndNoInteriorEdgeDoes)
{
    for (const Case& board : Cases())
    {
        SCOPED_TRACE(board.name);
        // The outer and hole walls get different depths, 1 and 0.75, so swapping the two arguments
        // would show up in the checks below.
        const auto meshes = BoardDressing::Build(board.size, board.columns, board.rows, 1.0f, 0.75f, 2.0f);
        ASSERT_TRUE(meshes.top && meshes.sides && meshes.holeWalls);
        EXPECT_EQ(CheckWalls(board, *meshes.sides, Side::Outside, 1.0f), board.sideWalls);
        EXPECT_EQ(CheckWalls(board, *meshes.holeWalls, Side::Hole, 0.75f), board.holeWalls);
    }
}

TEST(BoardDressing, TheTopCoversSolidCellsOnlyFacingUpWithWorldTexturePlacement)
{
    for (const Case& board : Cases())
    {
        SCOPED_TRACE(board.name);
        const float tile = 2.0f;
        const auto meshes = BoardDressing::Build(board.size, board.columns, board.rows, 1.0f, 1.0f, tile);
        const Mesh& top = *meshes.top;
        // For the 6 by 9 board with 3 columns and 3 rows this is 2 * 3 = 6, so one hole leaves 8 *
        // 6 = 48 of top area.
        const float cellArea = board.size.x / static_cast<float>(board.columns) * board.size.y /
                               static_cast<float>(board.rows.size());
        float area = 0.0f;
        for (std::size_t t = 0; t < top.triangles.size(); t += 3)
        {
            const glm::vec3 a = top.vertices[top.triangles[t]];
            const glm::vec3 b = top.vertices[top.triangles[t + 1]];
            const glm::vec3 c = top.vertices[top.triangles[t + 2]];
            const glm::vec3 cross = glm::cross(b - a, c - a);
            EXPECT_GT(cross.y, 0.0f) << "top triangle " << t / 3 << " faces down";
            // Together with the summed area this rules out gaps as well as covered holes: every
            // triangle is centred on a solid cell, and their total must match the solid cells
            // exactly.
            EXPECT_EQ(SideAt(Case(board), (a + b + c) / 3.0f), Side::Solid);
            area += 0.5f * glm::length(cross);
        }
        // Counts cells instead of subtracting list entries, because the list {1, 1, 7, -1} has
        // four entries but makes only one hole.
        std::size_t solid = 0;
        for (std::size_t r = 0; r < board.rows.size(); ++r)
        {
            for (int c = 0; c < board.columns; ++c)
            {
                const auto& h = board.rows[r].holesPosition;
                solid += std::find(h.begin(), h.end(), c) == h.end() ? 1u : 0u;
            }
        }
        EXPECT_NEAR(area, static_cast<float>(solid) * cellArea, 1e-3f);
        for (std::size_t i = 0; i < top.vertices.size(); ++i)
        {
            EXPECT_EQ(top.normals[i], glm::vec3(0.0f, 1.0f, 0.0f));
            EXPECT_FLOAT_EQ(top.vertices[i].y, 0.0f);
            // Texture coordinates follow the position, not the cell: with a tile of 2, the left
            // edge at x = -3 gets u = -1.5, and the pattern runs on across cells.
            EXPECT_NEAR(top.uv[i].x, top.vertices[i].x / tile, 1e-6f);
            EXPECT_NEAR(top.uv[i].y, top.vertices[i].z / tile, 1e-6f);
        }
    }
}

TEST(BoardDressing, OnItsFirstFrameItDressesTheGeneratedBoardAndHidesTheGeneratorsRenderer)
{
    RegisterGameComponents();
    HeadlessWorld world;
    PhysicsWorld physics(world.runtime());
    GameObject& board = world.runtime().CreateObject("Board");
    board.AddComponent<MeshFilter>();
    auto* boardRenderer = board.AddComponent<MeshRenderer>();
    auto* collider = board.AddComponent<MeshCollider>();
    auto* generator = board.AddComponent<BoardGenerator>();
    generator->m_meshRenderer = Ref<MeshRenderer>(boardRenderer);
    generator->m_meshFilter = Ref<MeshFilter>(board.GetComponent<MeshFilter>());
    generator->m_meshCollider = Ref<MeshCollider>(collider);
    generator->m_size = {6.0f, 9.0f};
    generator->m_Xsubdivisions = 3;
    generator->m_Zsubdivisions = Rows({{}, {1}, {}});
    // Called by hand because the fields were filled after the component was added; the dressing
    // reads the finished size, columns and rows on its first frame.
    generator->GenerateMesh();
    MeshFilter* parts[3];
    const char* names[3] = {"Top", "Sides", "HoleWalls"};
    for (int i = 0; i < 3; ++i)
    {
        GameObject& part = world.runtime().CreateObject(names[i], &board);
        parts[i] = part.AddComponent<MeshFilter>();
        part.AddComponent<MeshRenderer>();
    }
    auto* dressing = board.AddComponent<BoardDressing>();
    dressing->m_board = Ref<BoardGenerator>(generator);
    dressing->m_top = Ref<MeshFilter>(parts[0]);
    dressing->m_sides = Ref<MeshFilter>(parts[1]);
    dressing->m_holeWalls = Ref<MeshFilter>(parts[2]);
    // Wiring the component builds nothing yet; the meshes must appear only with the step that
    // follows.
    EXPECT_FALSE(parts[0]->sharedMesh);

    world.Step();

    ASSERT_TRUE(parts[0]->sharedMesh && parts[1]->sharedMesh && parts[2]->sharedMesh);
    // Six indices per quad: 8 solid cells on top, 12 outline edges and 4 edges around the hole.
    EXPECT_EQ(parts[0]->sharedMesh->triangles.size(), 8u * 6u);
    EXPECT_EQ(parts[1]->sharedMesh->triangles.size(), 12u * 6u);
    EXPECT_EQ(parts[2]->sharedMesh->triangles.size(), 4u * 6u);
    EXPECT_FALSE(boardRenderer->enabled());
    // The collider keeps the generator's own closed mesh.
    EXPECT_EQ(collider->sharedMesh, generator->mesh());
}

TEST(BoardDressing, ARoundedEdgeRollsFromTheTopOverToTheWallJustOutsideTheBoard)
{
    const float bevel = 0.1f;
    const auto rows = Rows({{}, {1}, {}});
    const auto meshes = BoardDressing::Build({6, 9}, 3, rows, 1.0f, 1.0f, 2.0f, bevel);
    // Four quarter-round steps and the wall below them for each of the 12 outline edges.
    ASSERT_EQ(meshes.sides->vertices.size(), 12u * 5u * 4u);
    // The hole has 4 edges with the same 5 quads each, so 80 vertices against 240 for the outline.
    EXPECT_EQ(meshes.holeWalls->vertices.size(), 4u * 5u * 4u);
    float reach = 0.0f;
    for (std::size_t i = 0; i < meshes.sides->vertices.size(); ++i)
    {
        const glm::vec3 p = meshes.sides->vertices[i];
        const glm::vec3 n = meshes.sides->normals[i];
        // How far the point lies beyond the nearest side of the 6 by 9 outline, negative when
        // inside. For x = 3.1 and z = 4 it is max(0.1, -4, -5) = 0.1.
        const float outside = std::max({std::abs(p.x) - 3.0f, -p.z, p.z - 9.0f});
        reach = std::max(reach, outside);
        EXPECT_LE(outside, bevel + 1e-5f);
        EXPECT_GE(n.y, -1e-6f) << "an edge normal points down";
        EXPECT_LE(p.y, 1e-6f);
        EXPECT_GE(p.y, -1.0f - 1e-5f);
        // Up near the top, the normal leans up; down the wall it is horizontal.
        if (p.y < -bevel - 1e-4f)
        {
            EXPECT_NEAR(n.y, 0.0f, 1e-6f);
        }
    }
    // The loop only bounds the bulge from above; this shows that it really gets as far as the
    // bevel width.
    EXPECT_NEAR(reach, bevel, 1e-5f);
    // The first step starts level with the top, tangent to it.
    bool level = false;
    for (std::size_t i = 0; i < meshes.sides->vertices.size(); ++i)
    {
        // Both conditions must hold on the same vertex: a flat wall also begins at height 0, but
        // its normal is horizontal.
        level = level || (meshes.sides->vertices[i].y == 0.0f && meshes.sides->normals[i].y > 0.9f);
    }
    EXPECT_TRUE(level);
}
