/*
 * Checks the aiming visuals in a headless game world: the arrow's generated mesh, the dotted path
 * ahead of it and the slingshot's bands. The fixture hangs an arrow and a path under one aim
 * object at z = 1, and the tests scale or turn that parent as a pull would. Arrow and band checks
 * step the world after each transform change, then read the resulting geometry in world space. The
 * band test builds its own rope and uses only the fixture's world.
 */
#include <algorithm>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/TemplateLibrary.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "game/presentation/AimArrowMesh.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
/// The shooter's aiming rig as the level templates lay it out, with the shipped arrow and path.
struct AimFixture : ::testing::Test
{
    AimFixture()
    {
        game.world().Step(2);
        Runtime& runtime = game.world().runtime();
        aim = &runtime.CreateObject("Aim");
        aim->transform().SetPosition({0, 0, 1});
        arrowObject = &runtime.Instantiate(*TemplateLibrary::Current()->Find("AimArrow"), aim);
        pathObject = &runtime.Instantiate(*TemplateLibrary::Current()->Find("AimPath"), aim);
        arrow = arrowObject->GetComponent<AimArrowMesh>();
    }

    /// World z of the arrow's tip and its widest point across.
    std::pair<float, float> TipAndWidth() const
    {
        // An empty mesh leaves the seeds below untouched and yields a width of -2e9, so the
        // zero-scale case checks the vertex list instead of calling this.
        const Mesh& mesh = *arrowObject->GetComponent<MeshFilter>()->sharedMesh;
        float tip = -1e9f;
        float minX = 1e9f;
        float maxX = -1e9f;
        for (const glm::vec3& v : mesh.vertices)
        {
            const glm::vec3 w = arrowObject->transform().TransformPoint(v);
            tip = std::max(tip, w.z);
            minX = std::min(minX, w.x);
            maxX = std::max(maxX, w.x);
        }
        return {tip, maxX - minX};
    }

    // The world's runtime creates the objects, and the raw pointers below only borrow them. Each
    // test gets a fresh fixture, so no scale or position carries over.
    GameWorld game;
    GameObject* aim = nullptr;
    GameObject* arrowObject = nullptr;
    GameObject* pathObject = nullptr;
    AimArrowMesh* arrow = nullptr;
};
} // namespace

TEST_F(AimFixture, TheShaftLengthensWithThePullWhileTheHeadKeepsItsSize)
{
    ASSERT_NE(arrow, nullptr);
    // As the drag control sets it: the head at 0.15, the rig stretched along z by the pull.
    arrowObject->transform().SetLocalScale(glm::vec3(0.15f));
    aim->transform().SetLocalScale({1, 1, 1});
    game.world().Step();
    const auto [shortTip, width] = TipAndWidth();
    // The leading 1.0 is the aim's own z; the other terms are distances along the arrow in world
    // units, unaffected by the 0.15 scale.
    EXPECT_NEAR(shortTip, 1.0f + arrow->m_startOffset + arrow->m_length + arrow->m_headLength, 1e-3f);
    EXPECT_NEAR(width, arrow->m_headWidth, 1e-3f);

    aim->transform().SetLocalScale({1, 1, 3});
    game.world().Step();
    const auto [longTip, longWidth] = TipAndWidth();
    // Stretching z from 1 to 3 adds (3 - 1) shaft lengths; a start offset or head that stretched
    // too would push the tip further.
    EXPECT_NEAR(longTip - shortTip, 2.0f * arrow->m_length, 1e-3f) << "only the shaft grows";
    EXPECT_NEAR(longWidth, width, 1e-3f);

    const Mesh& mesh = *arrow->mesh();
    for (std::size_t t = 0; t < mesh.triangles.size(); t += 3)
    {
        const glm::vec3 a = mesh.vertices[mesh.triangles[t]];
        const glm::vec3 b = mesh.vertices[mesh.triangles[t + 1]];
        const glm::vec3 c = mesh.vertices[mesh.triangles[t + 2]];
        // A triangle wound the other way gives a negative y, and one with no area gives 0, so both
        // fail.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "faces up";
    }

    // Popping in: the drag control grows the head's y scale from 0.
    arrowObject->transform().SetLocalScale({0.15f, 0.0f, 0.15f});
    game.world().Step();
    EXPECT_TRUE(arrow->mesh()->vertices.empty()) << "nothing shows before the pop";
    arrowObject->transform().SetLocalScale({0.15f, 0.075f, 0.15f});
    game.world().Step();
    // The width follows y relative to the full 0.15: 0.075 / 0.15 gives half the head.
    EXPECT_NEAR(TipAndWidth().second, 0.5f * arrow->m_headWidth, 1e-3f);
}

TEST_F(AimFixture, ThePathIsADottedLineAheadThatFadesOut)
{
    auto* path = pathObject->GetComponent<LineRenderer>();
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->useWorldSpace) << "it turns and stretches with the aim";
    EXPECT_EQ(path->textureMode, LineTextureMode::Tile);
    EXPECT_LT(path->endColor.a, 0.05f);
    aim->transform().SetEulerAngles({0, 90, 0});
    aim->transform().SetLocalScale({1, 1, 2});
    const Mesh& mesh = path->mesh();
    ASSERT_GE(mesh.vertices.size(), 4u);
    // The last two vertices are the two sides of the line's end, so their midpoint cancels the
    // line's width.
    const glm::vec3 far =
        0.5f * (mesh.vertices[mesh.vertices.size() - 1] + mesh.vertices[mesh.vertices.size() - 2]);
    // A 90 degree yaw carries local +z to world +x, and the aim sits at x = 0, so only the stretch
    // of 2 scales the last point's z.
    EXPECT_NEAR(far.x, 2.0f * path->positions().back().z, 1e-3f) << "turned towards +x and stretched";
}

TEST_F(AimFixture, TheSlingshotBandsFollowThePouch)
{
    Runtime& runtime = game.world().runtime();
    GameObject& rope = runtime.Instantiate(*TemplateLibrary::Current()->Find("SlingshotRope"));
    rope.transform().SetPosition({0, 0, 1});
    game.world().Step();
    GameObject* centre = rope.Find("Center");
    ASSERT_NE(centre, nullptr);
    auto* left = rope.Find("LeftBand")->GetComponent<LineRenderer>();
    const glm::vec3 anchor = rope.Find("LeftPost/Top")->transform().position();
    EXPECT_EQ(left->GetPosition(0), anchor);
    centre->transform().SetLocalPosition({0.2f, 0, -1.0f});
    game.world().Step();
    EXPECT_EQ(left->GetPosition(1), rope.Find("Center/PouchLeft")->transform().position());
    // Rope z 1, centre pulled back by 1, plus the pouch's own 0.05 forward of the centre.
    EXPECT_NEAR(left->GetPosition(1).z, 1.0f - 1.0f + 0.05f, 1e-4f);
    EXPECT_EQ(left->GetPosition(0), anchor);
}
