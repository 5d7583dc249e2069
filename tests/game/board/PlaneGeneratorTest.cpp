/*
 * Tests the generator of the flat ground grid: its vertices, triangles, height and material. The
 * grid is built either by calling GenerateMesh directly or by raising the static
 * ThemeManager::onSetupTheme, which the generator answers by itself with the theme's size,
 * subdivision, height and material. Both ways replace the mesh and move only the object's height.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/app/ThemeProfile.h"
#include "game/board/PlaneGenerator.h"
#include "game/presentation/ThemeManager.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
struct PlaneFixture : ::testing::Test
{
    PlaneFixture()
    {
        GameObject& object = world.runtime().CreateObject("Ground");
        // None of the three is zero and the height is none that the tests ask for, so a lost x or
        // z, or a height left as it was, would show.
        object.transform().SetPosition({3, 7, -2});
        plane = object.AddComponent<PlaneGenerator>();
        plane->mat = std::make_shared<Material>("Ground", "Lit");
    }

    HeadlessWorld world;
    PlaneGenerator* plane = nullptr;
};
} // namespace

TEST_F(PlaneFixture, TheDefaultsMakeNineVerticesOverTenUnitsAtHeightMinusOne)
{
    plane->GenerateMesh();
    const MeshPtr mesh = plane->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh, plane->mesh());
    ASSERT_EQ(mesh->vertices.size(), 9u);
    EXPECT_EQ(mesh->triangles.size(), 8u * 3u);
    for (int i = 0; i <= 2; ++i)
    {
        for (int k = 0; k <= 2; ++k)
        {
            // x is the outer direction and z the inner: i = 2, k = 1 is vertex 7, at (5, 0, 0)
            // with uv (1, 0.5).
            const std::size_t v = static_cast<std::size_t>(i * 3 + k);
            EXPECT_EQ(mesh->vertices[v], glm::vec3(5.0f * i - 5.0f, 0.0f, 5.0f * k - 5.0f)) << i << "," << k;
            EXPECT_EQ(mesh->uv[v], glm::vec2(i / 2.0f, k / 2.0f));
        }
    }
    for (const glm::vec3& n : mesh->normals)
    {
        EXPECT_GT(n.y, 0.99f) << "the grid faces up";
    }
    EXPECT_EQ(plane->transform().position(), glm::vec3(3, -1, -2)) << "only the height changes";
    EXPECT_EQ(plane->meshRenderer()->sharedMaterial(), plane->mat);
}

TEST_F(PlaneFixture, OneCellIsTwoTrianglesAndTheGivenMaterialIsNotUsed)
{
    auto other = std::make_shared<Material>("Other", "Unlit");
    plane->GenerateMesh(other, 4, 1, 0.5f);
    const MeshPtr mesh = plane->mesh();
    ASSERT_EQ(mesh->vertices.size(), 4u);
    EXPECT_EQ(mesh->vertices[0], glm::vec3(-2, 0, -2));
    EXPECT_EQ(mesh->vertices[1], glm::vec3(-2, 0, 2));
    EXPECT_EQ(mesh->vertices[2], glm::vec3(2, 0, -2));
    EXPECT_EQ(mesh->vertices[3], glm::vec3(2, 0, 2));
    // Both triangles share the diagonal 0-3 and are wound so that the cross product of their edges
    // points up; swapping two indices would turn one face down.
    EXPECT_EQ(mesh->triangles, (std::vector<std::uint32_t>{0, 1, 3, 0, 3, 2}));
    EXPECT_EQ(plane->meshRenderer()->sharedMaterial(), plane->mat) << "the renderer keeps mat";
    EXPECT_EQ(plane->transform().position(), glm::vec3(3, 0.5f, -2));
}

TEST_F(PlaneFixture, EachThemeSetUpRebuildsThePlaneUntilTheGeneratorIsGone)
{
    ThemeProfile theme;
    theme.planeSize = 200;
    theme.planeSubdivision = 10;
    theme.planeHeight = -3.0f;
    ThemeManager::onSetupTheme.Raise(theme);
    const MeshPtr first = plane->mesh();
    ASSERT_TRUE(first);
    // 10 cells a side need 11 x 11 vertices, and 10 x 10 cells x 2 triangles x 3 indices make 600.
    EXPECT_EQ(first->vertices.size(), 121u);
    EXPECT_EQ(first->triangles.size(), 600u);
    EXPECT_EQ(first->vertices.back(), glm::vec3(100, 0, 100));
    EXPECT_FLOAT_EQ(plane->transform().position().y, -3.0f);

    // The same theme again: the rebuild must not be skipped because no value changed.
    ThemeManager::onSetupTheme.Raise(theme);
    EXPECT_NE(plane->mesh(), first) << "a fresh mesh for every level";

    world.runtime().Destroy(plane->gameObject());
    world.Step();
    // The event outlives the generator, so a subscriber left behind would be called for a
    // destroyed object at the next theme.
    EXPECT_EQ(ThemeManager::onSetupTheme.subscriberCount(), 0u);
}

TEST_F(PlaneFixture, AThemesGroundMaterialFromTheLibraryDressesThePlaneAndAnUnknownOneKeepsItsOwn)
{
    const MaterialPtr own = plane->mat;
    ThemeProfile theme;
    theme.planeSize = 40;
    theme.planeSubdivision = 4;
    // A name the library does not hold; the set-up must fall back to mat and not leave the
    // renderer without a material.
    theme.planeMaterial = AssetRef{"NoSuchGround"};
    ThemeManager::onSetupTheme.Raise(theme);
    EXPECT_EQ(plane->meshRenderer()->sharedMaterial(), own);

    const auto snow = std::make_shared<Material>("Ground_PlaneTest", "Lit");
    // Registered before the theme is raised, as the name is looked up during the set-up.
    MaterialLibrary::Register(snow);
    theme.planeMaterial = AssetRef{"Ground_PlaneTest"};
    ThemeManager::onSetupTheme.Raise(theme);
    EXPECT_EQ(plane->meshRenderer()->sharedMaterial(), snow);
}
