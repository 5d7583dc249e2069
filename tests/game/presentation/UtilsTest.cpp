/*
 * Checks the mesh writer by reading its OFF text back from a temporary folder, once against a
 * literal and once number by number against a generated board mesh. A path that cannot be opened
 * must give false and a log line. Two tables of cases cover the integer helpers: a modulo that
 * wraps negatives and the test of a layer bit in a 32-bit mask.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/BoardGenerator.h"
#include "game/presentation/Utils.h"
#include "support/HeadlessWorld.h"
#include "support/TempFolder.h"

using namespace Corvel;
using Corvel::Testing::LogCapture;
using Corvel::Testing::TempFolder;

namespace
{
// Binary mode keeps line endings as they are stored, so the comparison sees the writer's exact
// bytes. A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

TEST(Utils, SaveMeshInFileWritesTheOffTextLineByLine)
{
    TempFolder folder;
    const auto path = folder / "triangle.off";
    {
        // The stream closes at the end of this block, so the long text is on disk before the save
        // opens the same path.
        std::ofstream old(path);
        old << std::string(4096, 'x'); // a longer earlier file is replaced, not overwritten in part
    }
    Mesh mesh;
    mesh.vertices = {{0.0f, 0.0f, 0.0f}, {-1.5f, 0.25f, 2.0f}, {0.1f, -1.0f, 1234567.0f}};
    mesh.triangles = {0, 2, 1};

    ASSERT_TRUE(Utils::SaveMeshInFile(mesh, path));
    // The third count is the number of indices: one triangle gives 3. 1234567 has seven digits,
    // and a stream's default precision of six would write it as 1.23457e+06.
    EXPECT_EQ(ReadText(path), "OFF\n"
                              "3 1 3\n"
                              "0 0 0\n"
                              "-1.5 0.25 2\n"
                              "0.1 -1 1234567\n"
                              "3 0 2 1\n");
}

TEST(Utils, ABoardSavedAsOffReadsBackWithTheSameCountsCoordinatesAndTriangles)
{
    // A third of a unit per column gives coordinates that need every digit to read back exactly.
    const std::vector<BoardLine> rows = {BoardLine{{}}, BoardLine{{1}}, BoardLine{{0, 3}}};
    MeshPtr mesh = BoardGenerator::BuildMesh({1.0f, 7.0f}, 3, rows);
    ASSERT_TRUE(mesh);
    TempFolder folder;
    const auto path = folder / "board.off";
    ASSERT_TRUE(Utils::SaveMeshInFile(*mesh, path));

    std::istringstream in(ReadText(path));
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "OFF");
    std::size_t vertexCount = 0;
    std::size_t triangleCount = 0;
    std::size_t indexCount = 0;
    in >> vertexCount >> triangleCount >> indexCount;
    EXPECT_EQ(vertexCount, mesh->vertices.size());
    EXPECT_EQ(triangleCount, mesh->triangles.size() / 3);
    EXPECT_EQ(indexCount, mesh->triangles.size());
    for (std::size_t i = 0; i < vertexCount; ++i)
    {
        glm::vec3 v;
        in >> v.x >> v.y >> v.z;
        // Compared exactly, not within a tolerance: a coordinate written with too few digits fails
        // here.
        EXPECT_EQ(v, mesh->vertices[i]) << "vertex " << i;
    }
    for (std::size_t t = 0; t < triangleCount; ++t)
    {
        int corners = 0;
        std::uint32_t a = 0, b = 0, c = 0;
        in >> corners >> a >> b >> c;
        EXPECT_EQ(corners, 3);
        EXPECT_EQ(a, mesh->triangles[3 * t]);
        EXPECT_EQ(b, mesh->triangles[3 * t + 1]);
        EXPECT_EQ(c, mesh->triangles[3 * t + 2]);
    }
    // After the last triangle just the final line break may be left, so this read meets the end
    // and leaves the string empty.
    std::string rest;
    in >> rest;
    EXPECT_TRUE(in.eof() && rest.empty()) << "unexpected trailing text: " << rest;
}

TEST(Utils, SaveMeshInFileReportsAFileItCannotWrite)
{
    TempFolder folder;
    LogCapture log;
    Mesh mesh;
    mesh.vertices = {{0.0f, 0.0f, 0.0f}};
    EXPECT_FALSE(Utils::SaveMeshInFile(mesh, folder / "missing" / "mesh.off"));
    EXPECT_TRUE(log.Contains("Utils - SaveMeshInFile() could not write"));
}

TEST(Utils, ModWrapsIntoTheModuloAndContainsReadsTheLayerBit)
{
    struct ModCase
    {
        int x;
        int modulo;
        int expected;
    };
    // The result has to lie in 0 to modulo - 1, while C++'s % keeps the sign: -6 % 5 is -1, and
    // wrapped it is 4.
    const ModCase mods[] = {{-1, 5, 4}, {7, 5, 2}, {0, 5, 0}, {5, 5, 0}, {-5, 5, 0}, {-6, 5, 4}, {12, 3, 0}};
    for (const ModCase& c : mods)
    {
        EXPECT_EQ(Utils::Mod(c.x, c.modulo), c.expected) << c.x << " mod " << c.modulo;
    }
    {
        LogCapture log;
        EXPECT_EQ(Utils::Mod(3, 0), 0);
        EXPECT_TRUE(log.Contains("must not be 0"));
    }

    struct ContainsCase
    {
        std::uint32_t mask;
        int layer;
        bool expected;
    };
    // The layer counts modulo 32: 35 reads bit 3, -1 reads bit 31, and 73 reads bit 9, which that
    // mask has cleared.
    const ContainsCase contains[] = {
        {1u << 3, 3, true},   {1u << 3, 35, true},         {1u << 3, 4, false}, {1u << 3, 2, false},
        {1u << 31, 31, true}, {1u << 31, -1, true},        {0u, 0, false},      {0xffffffffu, 17, true},
        {1u << 0, 32, true},  {~(1u << 9), 9 + 64, false},
    };
    for (const ContainsCase& c : contains)
    {
        EXPECT_EQ(Utils::Contains(c.mask, c.layer), c.expected) << c.mask << " layer " << c.layer;
    }
}
