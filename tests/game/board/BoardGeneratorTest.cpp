/*
 * Tests the solid slab mesh that is generated for a board with holes, first as pure geometry and
 * then as a component created from a content template. Small helpers work out from the row
 * descriptions where material should be, and the geometry tests compare every triangle of the mesh
 * with that: facing, closedness, covered area and joints between triangles. The component tests
 * follow a generated mesh on its way out, first to the onMeshGenerated listeners and then to the
 * renderer's filter, and check that invalid input leaves the previous mesh in place. The last test
 * builds the largest board that the limits permit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/core/TemplateLibrary.h"
#include "game/board/BoardGenerator.h"
#include "game/boot/GameComponents.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;
using Corvel::Testing::LogCapture;

namespace
{
// size.x is the width, centred on x = 0, and size.y is the length along z, starting at 0. The slab
// is 1 thick, with its top at y = 0.
struct Board
{
    const char* name;
    glm::vec2 size;
    std::int32_t columns;
    std::vector<BoardLine> rows;
};

std::vector<BoardLine> Rows(std::initializer_list<std::vector<std::int32_t>> holes)
{
    std::vector<BoardLine> rows;
    for (const auto& h : holes)
    {
        rows.push_back(BoardLine{h});
    }
    return rows;
}

/// Whether cell (r, c) is solid, worked out from the row descriptions alone.
bool Solid(const Board& board, int r, int c)
{
    // r must be a valid row. Entries outside the columns need no filter, since c is compared only
    // for cells of the grid.
    const auto& holes = board.rows[static_cast<std::size_t>(r)].holesPosition;
    return std::find(holes.begin(), holes.end(), c) == holes.end();
}

/// True when `p` lies inside the board's material: within the slab and over a solid cell.
bool InsideMaterial(const Board& board, const glm::vec3& p)
{
    const float halfWidth = board.size.x * 0.5f;
    // Points exactly on the surface count as outside, so callers have to step off a face before
    // asking.
    if (p.x <= -halfWidth || p.x >= halfWidth || p.z <= 0.0f || p.z >= board.size.y || p.y <= -1.0f ||
        p.y >= 0.0f)
    {
        return false;
    }
    // The cast truncates, which equals rounding down here because the test above leaves only
    // positive values.
    const int c = static_cast<int>((p.x + halfWidth) / (board.size.x / static_cast<float>(board.columns)));
    const int r = static_cast<int>(p.z / (board.size.y / static_cast<float>(board.rows.size())));
    return Solid(board, r, c);
}

glm::vec3 Corner(const Mesh& mesh, std::size_t triangle, int k)
{
    return mesh.vertices[mesh.triangles[3 * triangle + static_cast<std::size_t>(k)]];
}

/// The front normal of a triangle (clockwise seen from the front), not normalised.
glm::vec3 FaceNormal(const Mesh& mesh, std::size_t t)
{
    // Its length is twice the area of the triangle, which the coverage test uses.
    return glm::cross(Corner(mesh, t, 1) - Corner(mesh, t, 0), Corner(mesh, t, 2) - Corner(mesh, t, 0));
}

bool IsTop(const Mesh& mesh, std::size_t t)
{
    // Exact comparison is enough because top vertices are placed at y = 0 and not computed. Walls
    // and rims have at least one corner at y = -1, so they do not pass.
    return Corner(mesh, t, 0).y == 0.0f && Corner(mesh, t, 1).y == 0.0f && Corner(mesh, t, 2).y == 0.0f;
}

std::size_t TriangleCount(const Mesh& mesh)
{
    return mesh.triangles.size() / 3;
}

using Point = std::tuple<float, float, float>;
// Gives positions an order for maps and sets, and lets vertices be compared by place instead of by
// index.
Point Key(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

/// Boards with holes in the middle, at the sides, at both ends, next to each other and corner to corner.
const std::vector<Board>& Boards()
{
    static const std::vector<Board> boards = {
        {"plain", {3.0f, 6.0f}, 3, Rows({{}, {}, {}})},
        {"single row", {2.0f, 1.0f}, 3, Rows({{}})},
        {"middle hole", {3.0f, 6.0f}, 3, Rows({{}, {1}, {}})},
        {"hole pair", {4.0f, 3.0f}, 4, Rows({{}, {1, 2}, {}})},
        {"side holes", {6.0f, 9.0f}, 3, Rows({{}, {0}, {2}, {}})},
        {"end holes", {3.0f, 6.0f}, 3, Rows({{1}, {}, {2}})},
        {"diagonal holes", {5.0f, 10.0f}, 5, Rows({{}, {1, 3}, {2}, {1, 3}, {}})},
        {"hole rows", {4.0f, 8.0f}, 4, Rows({{}, {0, 1, 2, 3}, {}, {0, 3}})},
    };
    return boards;
}
} // namespace

// A solid cell costs 12 indices, a quad above and a quad below, and each wall or rim costs 6. In
// the plain 3 by 3 board the middle row has 3 * 12 + 2 * 6 = 48, and an end row adds three walls
// for 66. A hole's rims are counted in the hole's own row: 2 * 12 + 2 * 6 + 4 * 6 = 60, while its
// neighbour rows stay at 66.
TEST(BoardGenerator, RowsContributeTheIndexCountsOfTheirCellsWallsAndRims)
{
    struct Case
    {
        const char* name;
        std::int32_t columns;
        std::vector<BoardLine> rows;
        std::vector<std::size_t> rowIndexCounts;
        // Two layers of (columns + 1) * (rows + 1) grid points, so 4 * 4 * 2 = 32 for 3 by 3.
        // Holes remove triangles but no vertices.
        std::size_t vertexCount;
    };
    const Case cases[] = {
        {"3x3 plain", 3, Rows({{}, {}, {}}), {66, 48, 66}, 32},
        {"one row carries both edge walls", 3, Rows({{}}), {84}, 16},
        {"middle hole: four rims", 3, Rows({{}, {1}, {}}), {66, 60, 66}, 32},
        {"no wall between two holes", 4, Rows({{}, {1, 2}, {}}), {84, 72, 84}, 40},
        {"hole in column 0: left side open", 3, Rows({{}, {0}, {}}), {66, 48, 66}, 32},
        {"hole in the last column: right side open", 3, Rows({{}, {2}, {}}), {66, 48, 66}, 32},
        {"hole in the first row: no near rim", 3, Rows({{1}, {}, {}}), {66, 48, 66}, 32},
        {"hole in the last row: no far rim", 3, Rows({{}, {}, {1}}), {66, 48, 66}, 32},
        {"out-of-range and repeated holes", 3, Rows({{}, {1, 1, -1, 3, 7}, {}}), {66, 60, 66}, 32},
        {"whole row of holes: only near and far rims", 2, Rows({{}, {0, 1}, {}}), {48, 24, 48}, 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::size_t total = 0;
        for (std::size_t r = 0; r < c.rows.size(); ++r)
        {
            std::vector<std::uint32_t> row;
            // The whole row list is passed, not just one row, because whether a hole needs a near
            // or far rim depends on the rows beside it.
            BoardGenerator::AppendRowTriangles(row, static_cast<std::int32_t>(r), c.columns, c.rows);
            EXPECT_EQ(row.size(), c.rowIndexCounts[r]) << "row " << r;
            total += c.rowIndexCounts[r];
        }
        MeshPtr mesh = BoardGenerator::BuildMesh({3.0f, 3.0f}, c.columns, c.rows);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->vertices.size(), c.vertexCount);
        // The mesh must be exactly the rows put together, with no extra triangles.
        EXPECT_EQ(mesh->triangles.size(), total);
        const auto maxIndex = *std::max_element(mesh->triangles.begin(), mesh->triangles.end());
        EXPECT_LT(maxIndex, mesh->vertices.size());
    }
}

TEST(BoardGenerator, VerticesLieOnTheGridInTwoLayersRowByRow)
{
    // 3 wide, 5 long, 3 columns, 2 rows: x = -1.5, -0.5, 0.5, 1.5 and z = 0, 2.5, 5.
    MeshPtr mesh = BoardGenerator::BuildMesh({3.0f, 5.0f}, 3, Rows({{}, {}}));
    ASSERT_TRUE(mesh);
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    const float zs[] = {0.0f, 2.5f, 5.0f};
    const float ys[] = {0.0f, -1.0f};
    ASSERT_EQ(mesh->vertices.size(), 24u);
    // Counts up in the order of the loops, layer first, then z, then x. Vertex (layer, row,
    // column) therefore has index layer * 12 + row * 4 + column.
    std::size_t index = 0;
    for (float y : ys)
    {
        for (float z : zs)
        {
            for (float x : xs)
            {
                EXPECT_EQ(mesh->vertices[index], glm::vec3(x, y, z)) << "vertex " << index;
                ++index;
            }
        }
    }
    // The first top-face triangle of row 0, column 0: T(0,0), T(1,0), T(0,1).
    EXPECT_EQ(mesh->triangles[0], 0u);
    // Vertex 4 is one row further along z and vertex 1 one column to the right. Going from 0 to 4
    // to 1 makes the face point up; the underside takes the column step first and so points down.
    EXPECT_EQ(mesh->triangles[1], 4u);
    EXPECT_EQ(mesh->triangles[2], 1u);
    // Its underside follows: B(0,0), B(0,1), B(1,0).
    EXPECT_EQ(mesh->triangles[6], 12u);
    // The underside starts at index 6 because the two top triangles of the cell fill the first six
    // places, and its vertices are those of the top plus 12.
    EXPECT_EQ(mesh->triangles[7], 13u);
    EXPECT_EQ(mesh->triangles[8], 16u);

    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    for (const auto& uv : mesh->uv)
    {
        // The texture coordinates are all zero but must still be there, one for each vertex.
        EXPECT_EQ(uv, glm::vec2(0.0f));
    }
    // Away from the walls the smoothed normals are straight up on top and down underneath.
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    // In the middle line of points, 4 to 7, only 5 and 6 do not touch a side wall. Adding 12 gives
    // the vertex straight below.
    for (std::size_t inner : {5u, 6u})
    {
        EXPECT_NEAR(glm::distance(mesh->normals[inner], glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(mesh->normals[12 + inner], glm::vec3(0, -1, 0)), 0.0f, 1e-6f);
    }
    // A rim vertex averages the top with the wall: up and outwards.
    EXPECT_GT(mesh->normals[0].y, 0.0f);
    // Vertex 0 is the near left corner, where the left wall pulls the normal towards -x and the
    // near wall towards -z.
    EXPECT_LT(mesh->normals[0].x, 0.0f);
    EXPECT_LT(mesh->normals[0].z, 0.0f);
}

TEST(BoardGenerator, EveryTriangleFacesOutOfTheSlab)
{
    for (const auto& board : Boards())
    {
        SCOPED_TRACE(board.name);
        MeshPtr mesh = BoardGenerator::BuildMesh(board.size, board.columns, board.rows);
        ASSERT_TRUE(mesh);
        for (std::size_t t = 0; t < TriangleCount(*mesh); ++t)
        {
            const glm::vec3 normal = FaceNormal(*mesh, t);
            // This has to come before the normalisation, as a triangle without area has no
            // direction and would divide by zero.
            ASSERT_GT(glm::length(normal), 1e-6f) << "degenerate triangle " << t;
            const glm::vec3 n = glm::normalize(normal);
            const glm::vec3 centre = (Corner(*mesh, t, 0) + Corner(*mesh, t, 1) + Corner(*mesh, t, 2)) / 3.0f;
            // The two probes lie 0.001 behind and in front of the centre. Checking both sides
            // catches a flipped triangle as well as a stray one between two solid cells or two
            // holes.
            EXPECT_TRUE(InsideMaterial(board, centre - 1e-3f * n))
                << "triangle " << t << " has no board behind it";
            EXPECT_FALSE(InsideMaterial(board, centre + 1e-3f * n))
                << "triangle " << t << " faces into the board";
            if (IsTop(*mesh, t))
            {
                EXPECT_GT(n.y, 0.99f) << "top triangle " << t;
            }
        }
    }
}

TEST(BoardGenerator, BoardsAreClosedWithNeighbouringFacesRunningSharedEdgesOppositeWays)
{
    // Holes at the sides and ends are notches, so those boards are closed too. Holes that touch
    // corner to corner are left out: two pairs of walls meet on one vertical edge there.
    for (const auto& board : Boards())
    {
        // Each vertical edge where two holes touch carries four walls, so some directions would be
        // counted twice although the mesh is as intended.
        if (std::string(board.name) == "diagonal holes")
        {
            continue;
        }
        SCOPED_TRACE(board.name);
        MeshPtr mesh = BoardGenerator::BuildMesh(board.size, board.columns, board.rows);
        // Counts each edge together with its direction. In a closed surface with consistent
        // winding, one face runs an edge from a to b and its neighbour from b to a.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
        for (std::size_t t = 0; t < TriangleCount(*mesh); ++t)
        {
            for (int k = 0; k < 3; ++k)
            {
                // Triangle 0, 4, 1 adds 0->4, 4->1 and 1->0; the other half of that cell must then
                // supply 1->4. This works on indices, so it also requires neighbouring faces to
                // share vertices.
                ++directed[{mesh->triangles[3 * t + static_cast<std::size_t>(k)],
                            mesh->triangles[3 * t + static_cast<std::size_t>((k + 1) % 3)]}];
            }
        }
        for (const auto& [edge, count] : directed)
        {
            // A count of 2 means that one of the faces is flipped or that more than two faces meet
            // on the edge.
            EXPECT_EQ(count, 1) << edge.first << "->" << edge.second << " runs the same way twice";
            EXPECT_TRUE(directed.contains({edge.second, edge.first}))
                << edge.first << "->" << edge.second << " has no neighbour";
        }
    }
}

TEST(BoardGenerator, HolesAreUncoveredAndSolidCellsFullyCovered)
{
    for (const auto& board : Boards())
    {
        SCOPED_TRACE(board.name);
        MeshPtr mesh = BoardGenerator::BuildMesh(board.size, board.columns, board.rows);
        const auto rowCount = static_cast<int>(board.rows.size());
        const float cellWidth = board.size.x / static_cast<float>(board.columns);
        const float cellLength = board.size.y / static_cast<float>(rowCount);
        std::map<std::pair<int, int>, float> topArea;
        std::map<std::pair<int, int>, float> bottomArea;
        for (std::size_t t = 0; t < TriangleCount(*mesh); ++t)
        {
            const glm::vec3 normal = FaceNormal(*mesh, t);
            // Walls and rims are vertical, cover no area seen from above and lie on the border
            // between cells, where their cell would be ambiguous.
            if (std::abs(normal.y) < 1e-6f)
            {
                continue;
            }
            const glm::vec3 centre = (Corner(*mesh, t, 0) + Corner(*mesh, t, 1) + Corner(*mesh, t, 2)) / 3.0f;
            // The centre of a horizontal triangle lies strictly inside its cell, so truncating
            // gives the right column and row.
            const int c = static_cast<int>((centre.x + board.size.x * 0.5f) / cellWidth);
            const int r = static_cast<int>(centre.z / cellLength);
            (normal.y > 0.0f ? topArea : bottomArea)[{r, c}] += 0.5f * glm::length(normal);
        }
        for (int r = 0; r < rowCount; ++r)
        {
            for (int c = 0; c < board.columns; ++c)
            {
                // The plain board, 3 by 6 with 3 columns and 3 rows, has cells of 1 by 2 and so
                // expects 2. Overlapping triangles would exceed that and a gap would fall short.
                const float expected = Solid(board, r, c) ? cellWidth * cellLength : 0.0f;
                // Reading a cell that got no triangles creates an entry of 0, which is just what a
                // hole expects. The extra parentheses keep the macro from splitting its arguments
                // at the comma in the key.
                EXPECT_NEAR((topArea[{r, c}]), expected, 1e-4f) << "top of cell " << r << "," << c;
                EXPECT_NEAR((bottomArea[{r, c}]), expected, 1e-4f) << "underside of cell " << r << "," << c;
            }
        }
    }
}

TEST(BoardGenerator, TopSurfaceHasNoTJunctionsAndEveryTopEdgeMeetsOneNeighbour)
{
    for (const auto& board : Boards())
    {
        SCOPED_TRACE(board.name);
        MeshPtr mesh = BoardGenerator::BuildMesh(board.size, board.columns, board.rows);
        std::set<Point> topPoints;
        // Keeps an inner edge twice, once for each triangle beside it, while the point set holds
        // each position once.
        std::vector<std::pair<glm::vec3, glm::vec3>> topEdges;
        for (std::size_t t = 0; t < TriangleCount(*mesh); ++t)
        {
            if (!IsTop(*mesh, t))
            {
                continue;
            }
            for (int k = 0; k < 3; ++k)
            {
                topPoints.insert(Key(Corner(*mesh, t, k)));
                topEdges.emplace_back(Corner(*mesh, t, k), Corner(*mesh, t, (k + 1) % 3));
            }
        }
        // No corner of one top triangle lies inside an edge of another.
        for (const auto& [a, b] : topEdges)
        {
            for (const auto& [px, py, pz] : topPoints)
            {
                const glm::vec3 p(px, py, pz);
                // The ends of the edge itself are legitimate meeting points.
                if (p == a || p == b)
                {
                    continue;
                }
                const glm::vec3 ab = b - a;
                // Position along the edge, 0 at a and 1 at b, while the next value is the distance
                // from its line. For an edge from (0,0,0) to (2,0,0), the point (1,0,0) gives 0.5
                // and 0, which is a T-junction: a vertex on a neighbour's edge, where rendering
                // can show cracks.
                const float along = glm::dot(p - a, ab) / glm::dot(ab, ab);
                const float off = glm::length(glm::cross(p - a, ab)) / glm::length(ab);
                EXPECT_FALSE(along > 0.0f && along < 1.0f && off < 1e-5f)
                    << "T-junction at (" << px << ", " << py << ", " << pz << ")";
            }
        }
        // Each top edge is met, by the same two vertex positions, by exactly one other face:
        // another top triangle inside the surface, a wall or rim at its border.
        std::map<std::pair<Point, Point>, int> uses;
        for (std::size_t t = 0; t < TriangleCount(*mesh); ++t)
        {
            for (int k = 0; k < 3; ++k)
            {
                Point a = Key(Corner(*mesh, t, k));
                Point b = Key(Corner(*mesh, t, (k + 1) % 3));
                // The smaller point goes first, so both directions of an edge fall under one key.
                // All triangles are counted, since a wall or rim is the second face at the border.
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        }
        for (const auto& [a, b] : topEdges)
        {
            const Point ka = Key(a);
            const Point kb = Key(b);
            // Two uses are the top triangle itself and one neighbour. Boards with diagonal holes
            // can take part here, because the edge shared by four walls is vertical and not a top
            // edge.
            EXPECT_EQ((uses[{std::min(ka, kb), std::max(ka, kb)}]), 2);
        }
    }
}

TEST(BoardGenerator, RefusesBoardsWithoutColumnsOrRowsAndKeepsThePreviousOne)
{
    HeadlessWorld world;
    LogCapture log;
    GameObject& object = world.runtime().CreateObject("Board");
    auto* filter = object.AddComponent<MeshFilter>();
    auto* renderer = object.AddComponent<MeshRenderer>();
    // Adding the component already tries to build, with zero columns and no rows, which is why the
    // message is expected before any call.
    auto* generator = object.AddComponent<BoardGenerator>();
    // Created with no designer values: nothing to build.
    EXPECT_FALSE(generator->mesh());
    EXPECT_TRUE(log.Contains("BoardGenerator - GenerateMesh() needs at least one column and one row"));

    generator->m_meshFilter = Ref<MeshFilter>(filter);
    generator->m_meshRenderer = Ref<MeshRenderer>(renderer);
    // A valid mesh is needed first, so that the refusals below have something to keep. The
    // material may be null.
    generator->GenerateMesh(nullptr, {2.0f, 2.0f}, 2, Rows({{}}));
    const MeshPtr good = generator->mesh();
    ASSERT_TRUE(good);

    struct Case
    {
        std::int32_t columns;
        std::vector<BoardLine> rows;
    };
    // No columns, a negative number of columns, and no rows at all.
    const Case cases[] = {{0, Rows({{}})}, {-2, Rows({{}})}, {3, {}}};
    for (const auto& c : cases)
    {
        // Without clearing, the message from an earlier refusal would satisfy the check for this
        // one.
        log.lines.clear();
        generator->GenerateMesh(nullptr, {2.0f, 2.0f}, c.columns, c.rows);
        // The pointers are compared, so rebuilding an equal mesh would fail as well.
        EXPECT_EQ(generator->mesh(), good);
        EXPECT_EQ(filter->sharedMesh, good);
        EXPECT_TRUE(log.Contains("BoardGenerator - GenerateMesh() needs at least one column and one row"));
    }
}

namespace
{
/// A board as content describes it: the generator wired to the renderer and filter of its object.
constexpr const char* kBoardTemplate = R"({
  "name": "Board",
  "components": [
    {"type": "MeshFilter"},
    {"type": "MeshRenderer"},
    {
      "type": "BoardGenerator",
      "m_meshRenderer": ".",
      "m_meshFilter": ".",
      "mat": {"name": "Board_Wood", "shader": "Lit", "colors": [{"name": "_Color", "value": "#c89664"}]},
      "m_size": [6, 20],
      "m_Xsubdivisions": 3,
      "m_Zsubdivisions": [{"holesPosition": []}, {"holesPosition": [1]}]
    }
  ]
})";

// Registers the component types before any template is validated or instantiated, as templates
// name their components by type.
struct BoardTemplateFixture : ::testing::Test
{
    BoardTemplateFixture()
    {
        RegisterGameComponents();
        library.Add(ObjectTemplate{"Board", "Board.json", nlohmann::json::parse(kBoardTemplate)});
    }

    HeadlessWorld world;
    TemplateLibrary library;
    // Declared after the library because it takes its address, and so it is destroyed before the
    // library.
    ScopedTemplates templatesCurrent{&library};
};
} // namespace

TEST_F(BoardTemplateFixture, ABoardFromATemplateIsGeneratedOnCreationAndGivenToItsRenderer)
{
    // Validate returns an optional problem, so an empty result means the template is accepted.
    EXPECT_FALSE(library.Validate().has_value());
    GameObject& board = world.runtime().Instantiate(*library.Find("Board"));
    auto* generator = board.GetComponent<BoardGenerator>();
    auto* filter = board.GetComponent<MeshFilter>();
    auto* renderer = board.GetComponent<MeshRenderer>();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->meshRenderer(), renderer);

    // 3 columns, 2 rows, the middle cell of the far row a hole open to the far edge.
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh, generator->mesh());
    // 3 columns and 2 rows give 4 * 3 * 2 = 24 grid points.
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 24u);
    // The near row is 3 * 12 + 2 * 6 + 3 * 6 = 66. The far row has two solid cells, two side
    // walls, two far walls and three rims: 24 + 12 + 12 + 18 = 66. The hole gets no far rim
    // because it is open there.
    EXPECT_EQ(filter->sharedMesh->triangles.size(), 66u + 66u);
    // The last vertex is the far right point of the lower layer: half of the width 6, one down,
    // and the full length 20.
    EXPECT_EQ(filter->sharedMesh->vertices.back(), glm::vec3(3.0f, -1.0f, 20.0f));

    ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
    EXPECT_EQ(renderer->sharedMaterial(), generator->mat);
    EXPECT_EQ(renderer->sharedMaterial()->name, "Board_Wood");
    EXPECT_EQ(renderer->sharedMaterial()->shader, "Lit");
    // The red part of the colour is c8 in hexadecimal, which is 12 * 16 + 8 = 200 out of 255.
    EXPECT_NEAR(renderer->sharedMaterial()->GetColor("_Color").r, 200.0f / 255.0f, 1e-6f);
}

TEST_F(BoardTemplateFixture, EachGenerationIsAFreshMeshHandedToTheColliderSlotFirst)
{
    GameObject& board = world.runtime().Instantiate(*library.Find("Board"));
    auto* generator = board.GetComponent<BoardGenerator>();
    auto* filter = board.GetComponent<MeshFilter>();
    const MeshPtr first = generator->mesh();

    std::vector<MeshPtr> handed;
    // Records what the filter holds while the event is being raised, which is the only way to see
    // the order of the two hand-offs afterwards.
    std::vector<MeshPtr> filterAtHandOff;
    auto subscription = generator->onMeshGenerated.Subscribe(
        [&](const MeshPtr& mesh)
        {
            handed.push_back(mesh);
            filterAtHandOff.push_back(filter->sharedMesh);
        });
    // A third row, with holes in its outer cells, brings the grid to 4 * 4 * 2 = 32 vertices.
    generator->m_Zsubdivisions.push_back(BoardLine{{0, 2}});
    generator->GenerateMesh();

    ASSERT_EQ(handed.size(), 1u);
    // Each generation makes a new object, so holders of the earlier mesh do not see it change
    // under them.
    EXPECT_NE(handed[0], first);
    EXPECT_EQ(handed[0], filter->sharedMesh);
    EXPECT_EQ(filterAtHandOff[0], first); // the collider's slot comes before the renderer's
    EXPECT_EQ(handed[0]->vertices.size(), 32u);

    // The material argument does not replace the designer's material.
    generator->GenerateMesh(std::make_shared<Material>("Other"), {1.0f, 1.0f}, 1, Rows({{}}));
    EXPECT_EQ(board.GetComponent<MeshRenderer>()->sharedMaterial()->name, "Board_Wood");
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(BoardTemplateFixture, TheLargestBoardATemplateMaySetBuildsAndGoesToThePhysicsWorld)
{
    nlohmann::json board = nlohmann::json::parse(kBoardTemplate);
    board["components"].push_back({{"type", "MeshCollider"}});
    // The generator is the third component in the template text. The collider is appended before
    // this reference is taken, since growing the array could move its elements and leave the
    // reference dangling.
    nlohmann::json& generator = board["components"][2];
    generator["m_meshCollider"] = ".";
    generator["m_size"] = {BoardGenerator::kMaxSize, BoardGenerator::kMaxSize};
    generator["m_Xsubdivisions"] = BoardGenerator::kMaxColumns;
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < BoardGenerator::kMaxRows; ++r)
    {
        // Every other cell a hole, so that every cell has rims.
        std::vector<int> holes;
        // Starting at r % 2 makes a checkerboard: even rows have holes at 0, 2, 4 and odd rows at
        // 1, 3, 5. An inner hole costs four rims, 24 indices, against 12 for a solid cell, so this
        // pattern needs more triangles than a plain board.
        for (int c = r % 2; c < BoardGenerator::kMaxColumns; c += 2)
            holes.push_back(c);
        rows.push_back({{"holesPosition", holes}});
    }
    generator["m_Zsubdivisions"] = rows;
    library.Add(ObjectTemplate{"LargestBoard", "LargestBoard.json", board});
    // Accepting these values shows that the limits are inclusive.
    ASSERT_FALSE(library.Validate().has_value());

    GameObject& object = world.runtime().Instantiate(*library.Find("LargestBoard"));
    world.Step(2);
    const MeshPtr mesh = object.GetComponent<BoardGenerator>()->mesh();
    ASSERT_TRUE(mesh);
    // The collider holds the very same mesh object, not a copy or a simplified one.
    EXPECT_EQ(object.GetComponent<MeshCollider>()->sharedMesh, mesh);
    // The physics engine's triangle tree indexes at most 2^21 triangles of a mesh.
    EXPECT_LT(mesh->triangles.size() / 3, std::size_t{1} << 21);
}
