/*
 * Checks the ribbon mesh LineRenderer builds from a row of points, without drawing it: its widths,
 * colours and facing, and when it is rebuilt. LineFixture offers a headless world with one line
 * and no camera; a test that needs a camera adds it. The mesh holds two vertices for each point,
 * and its facing is read from the winding of the triangles. Calling mesh() brings it up to date,
 * so the tests change points, camera or transform first and then ask again.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/JsonFields.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
/// The front of each triangle (clockwise winding) as a unit normal.
glm::vec3 FaceNormal(const Mesh& mesh, std::size_t triangle)
{
    const glm::vec3 a = mesh.vertices[mesh.triangles[3 * triangle]];
    const glm::vec3 b = mesh.vertices[mesh.triangles[3 * triangle + 1]];
    const glm::vec3 c = mesh.vertices[mesh.triangles[3 * triangle + 2]];
    // For a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0), clockwise seen from above, the cross
    // product is (0, 1, 0), so the front is up. A triangle without area gives NaN, which fails the
    // comparisons in the tests.
    return glm::normalize(glm::cross(b - a, c - a));
}

struct LineFixture : ::testing::Test
{
    LineFixture()
    {
        GameObject& object = world.runtime().CreateObject("Line");
        line = object.AddComponent<LineRenderer>();
        line->material = std::make_shared<Material>("Line", "Transparent");
    }

    // The line is never handed this camera; it has to find it by the MainCamera tag.
    Camera& AddMainCamera(const glm::vec3& position, const glm::vec3& lookAt)
    {
        GameObject& object = world.runtime().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition(position);
        object.transform().LookAt(lookAt);
        return *object.AddComponent<Camera>();
    }

    HeadlessWorld world;
    // Not owned here: the component belongs to its object in world and is valid only as long as
    // that lives.
    LineRenderer* line = nullptr;
};
} // namespace

TEST_F(LineFixture, WithoutACameraTheRibbonLiesFlatFacingUpWithItsWidthsAndColours)
{
    const glm::vec3 points[] = {{0, 0, 0}, {0, 0, 4}};
    line->SetPositions(points);
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 0};

    const Mesh& mesh = line->mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ASSERT_EQ(mesh.triangles.size(), 6u);
    // Vertices 0 and 1 lie on either side of the first point, 2 and 3 on either side of the last,
    // so each distance is the ribbon's width at that end.
    EXPECT_NEAR(glm::distance(mesh.vertices[0], mesh.vertices[1]), 0.2f, 1e-5f);
    EXPECT_NEAR(glm::distance(mesh.vertices[2], mesh.vertices[3]), 0.6f, 1e-5f);
    for (const glm::vec3& v : mesh.vertices)
    {
        EXPECT_FLOAT_EQ(v.y, 0.0f);
    }
    EXPECT_EQ(mesh.colors[0], line->startColor);
    EXPECT_EQ(mesh.colors[3], line->endColor);
    for (std::size_t t = 0; t < 2; ++t)
    {
        EXPECT_GT(FaceNormal(mesh, t).y, 0.99f) << "triangle " << t << " faces up";
    }

    std::vector<DrawItem> draws;
    line->CollectDraws(draws);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].model, glm::mat4(1.0f)) << "the mesh is already in world space";
}

TEST_F(LineFixture, TheRibbonTurnsToTheMainCameraAndRebuildsOnlyWhenSomethingChanged)
{
    const glm::vec3 points[] = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}};
    line->SetPositions(points);
    Camera& camera = AddMainCamera({6, 0, 2}, {0, 0, 2});

    const Mesh& mesh = line->mesh();
    for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t)
    {
        EXPECT_GT(FaceNormal(mesh, t).x, 0.99f) << "the camera looks from +x";
    }
    // Read after the first build, so the checks below count only the rebuilds caused by later
    // changes.
    const std::uint64_t built = line->rebuildCount();
    line->mesh();
    line->mesh();
    EXPECT_EQ(line->rebuildCount(), built) << "nothing changed";

    // The camera is moved but not turned, so it still looks along -x. The ribbon must follow the
    // camera's position, not its viewing direction.
    camera.transform().SetPosition({0, 6, 2});
    EXPECT_GT(FaceNormal(line->mesh(), 0).y, 0.99f) << "the camera moved overhead";
    EXPECT_EQ(line->rebuildCount(), built + 1);

    line->SetPosition(2, {1, 0, 4});
    // Vertices 4 and 5 straddle the third point, so their x values add up to twice its x: 2 for
    // the new x of 1.
    EXPECT_NEAR(line->mesh().vertices[4].x + line->mesh().vertices[5].x, 2.0f, 1e-4f)
        << "the last point moved";
    // Two mesh() calls followed the moved point, yet together they add a single rebuild.
    EXPECT_EQ(line->rebuildCount(), built + 2);
}

TEST_F(LineFixture, LocalPointsFollowTheObjectAndTransformZFacesTheObjectsBack)
{
    line->useWorldSpace = false;
    line->alignment = LineAlignment::TransformZ;
    const glm::vec3 points[] = {{0, 0, 0}, {0, 3, 0}};
    line->SetPositions(points);
    Transform& t = line->transform();
    t.SetPosition({1, 0, 5});

    const Mesh& mesh = line->mesh();
    // Half the sum of a vertex pair is the point on the centre line. The move by (1, 0, 5) leaves
    // the second point's y at 3 and takes the first point's x from 0 to 1.
    EXPECT_NEAR(0.5f * (mesh.vertices[2] + mesh.vertices[3]).y, 3.0f, 1e-5f);
    EXPECT_NEAR(0.5f * (mesh.vertices[0] + mesh.vertices[1]).x, 1.0f, 1e-5f);
    EXPECT_LT(FaceNormal(mesh, 0).z, -0.99f) << "front towards -z, like a quad";

    // The front faces against the object's forward, so a quarter turn about y swings it from -z to
    // -x. The points lie on the y axis and do not move with the turn.
    t.SetEulerAngles({0, 90, 0});
    const Mesh& turned = line->mesh();
    EXPECT_LT(FaceNormal(turned, 0).x, -0.99f) << "the object's forward is now +x";
}

TEST_F(LineFixture, PointsAreReadAndWrittenByIndexAndFromContent)
{
    line->SetPositionCount(2);
    EXPECT_EQ(line->positionCount(), 2);
    line->SetPosition(1, {0, 0, 3});
    {
        Testing::LogCapture log;
        // With two points, index 2 is just past the end: the write is logged and dropped, and the
        // row does not grow. Reading past the end, as with index 5 below, gives a zero vector.
        line->SetPosition(2, {9, 9, 9});
        EXPECT_TRUE(log.Contains("LineRenderer"));
    }
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 0, 3));
    EXPECT_EQ(line->GetPosition(5), glm::vec3(0.0f));
    EXPECT_EQ(line->positionCount(), 2);

    const nlohmann::json json = {{"positions", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
                                 {"startWidth", 0.3},
                                 {"alignment", "TransformZ"},
                                 {"textureMode", "Tile"},
                                 {"material", {{"shader", "Transparent"}}}};
    // This line belongs to no object; reading its fields from JSON works without one.
    LineRenderer loaded;
    ReadFields(json, "Line.json", loaded);
    EXPECT_EQ(loaded.positionCount(), 3);
    EXPECT_FLOAT_EQ(loaded.startWidth, 0.3f);
    EXPECT_EQ(loaded.alignment, LineAlignment::TransformZ);
    EXPECT_EQ(loaded.textureMode, LineTextureMode::Tile);
    ASSERT_TRUE(loaded.material);
    EXPECT_EQ(loaded.material->shader, "Transparent");
    // An unknown name for an enum value throws instead of falling back to a default, so a
    // misspelling in content is noticed on loading.
    EXPECT_THROW(ReadFields(nlohmann::json{{"alignment", "Sideways"}}, "Line.json", loaded), ContentError);
}
