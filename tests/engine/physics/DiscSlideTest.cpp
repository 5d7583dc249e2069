/*
 * Checks that thin discs slide, collide, fall and stop on mesh boards as the game's throws need.
 * Most tests build a board, let the discs settle, apply an impulse and follow the motion step by
 * step or until rest. Results are compared with Coulomb friction and collision formulas, and the
 * throws also use the game's own force calculation. Settling comes before the impulse, so that
 * start positions and heights are those of a disc at rest.
 */
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/match/PhysicsCalculation.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::DiscSetup;
using Corvel::Testing::GridMesh;
using Corvel::Testing::PhysicsScene;

namespace
{

/// A disc left on the board comes to rest on its face within this time.
constexpr int kSettleFrames = 30;

class PhysicsCcdTest : public ::testing::TestWithParam<float>
{
};

TEST_P(PhysicsCcdTest, AFastThinDiscDoesNotPassThroughAThinWall)
{
    const float speed = GetParam();
    PhysicsScene scene;
    scene.Board("Board", GridMesh(glm::vec3(-5.0f, 0.0f, -5.0f), 10.0f, 30.0f, 10, 30));
    // The wall is 0.2 thick and centred at z = 15, so its near face is at 14.9. At 200 units per
    // second even a step of 1/100 s would carry the disc 2 units, ten times that thickness.
    BoxCollider& wall = scene.StaticBox("Wall", glm::vec3(0.0f, 1.0f, 15.0f), glm::vec3(10.0f, 2.0f, 0.2f));
    wall.material.bounciness = 0.0f;
    wall.material.bounceCombine = PhysicsCombine::Minimum; // a dead wall: the disc stops at it
    Rigidbody& disc = scene.Disc("Disc", glm::vec3(0.0f));
    scene.Step(kSettleFrames);

    disc.AddForce(glm::vec3(0.0f, 0.0f, speed), ForceMode::Impulse);
    float furthest = disc.position().z;
    for (int frame = 0; frame < 60; ++frame)
    {
        scene.Step();
        // The maximum is taken after each step, so a disc that entered the wall and was pushed
        // back out is still caught, which the final position alone would not show.
        furthest = std::max(furthest, disc.position().z);
    }

    std::printf("speed %.0f: furthest centre z %.3f, final %.3f (wall face at 14.9)\n", speed, furthest,
                disc.position().z);
    EXPECT_LT(furthest, 14.9f) << "the centre never reaches the wall";
    EXPECT_LT(disc.position().z, 14.9f - 0.45f) << "and ends in front of it";
    EXPECT_GT(disc.position().y, -0.5f) << "nor is it pushed under the board";
}

INSTANTIATE_TEST_SUITE_P(Speeds, PhysicsCcdTest, ::testing::Values(50.0f, 200.0f),
                         [](const auto& info)
                         { return "Speed" + std::to_string(static_cast<int>(info.param)); });

TEST(PhysicsBoardTest, ADiscSlidesAcrossEveryTriangleEdgeWithoutBumping)
{
    PhysicsScene scene;
    // 20 x 20 quads of 1 x 1: the slide crosses about 40 edges along and across, and diagonals.
    scene.Board("Board", GridMesh(glm::vec3(-10.0f, 0.0f, -2.0f), 20.0f, 20.0f, 20, 20));
    Rigidbody& disc = scene.Disc("Disc", glm::vec3(-7.3f, 0.0f, 0.4f));
    scene.Step(kSettleFrames);
    // A resting disc's position is about 0.075 below the board's surface, so the rise is measured
    // from the settled height and not from 0.
    const float restHeight = disc.position().y;

    // The direction leans in x as well as z, so the path cuts grid lines both ways. It is
    // normalised so that the impulse has size 9 exactly.
    const glm::vec3 direction = glm::normalize(glm::vec3(0.6f, 0.0f, 1.0f));
    disc.AddForce(direction * 9.0f, ForceMode::Impulse);
    float maxVertical = 0.0f;
    float maxHeight = restHeight;
    int frames = 0;
    // The frame limit ends the loop even if the disc keeps creeping above 0.05.
    while (glm::length(disc.velocity()) > 0.05f && frames < 600)
    {
        scene.Step();
        ++frames;
        // A bump on an inner edge can be a short kick upwards or a small lift, so the largest
        // vertical speed and the largest height are both kept.
        maxVertical = std::max(maxVertical, std::abs(disc.velocity().y));
        maxHeight = std::max(maxHeight, disc.position().y);
    }
    std::printf("internal edges: %d frames, max |vy| %.5f m/s, max rise %.5f m\n", frames, maxVertical,
                maxHeight - restHeight);

    EXPECT_GT(disc.position().z, 12.0f) << "it slid across the board";
    EXPECT_LT(maxVertical, 0.05f);
    EXPECT_LT(maxHeight - restHeight, 0.005f) << "it never leaves the board";
}

TEST(PhysicsBoardTest, ADiscHittingARestingDiscPassesOnMostOfItsSpeed)
{
    PhysicsScene scene;
    scene.Board("Board", GridMesh(glm::vec3(-5.0f, 0.0f, -2.0f), 10.0f, 30.0f, 10, 30));
    Rigidbody& thrown = scene.Disc("Thrown", glm::vec3(0.0f));
    Rigidbody& target = scene.Disc("Target", glm::vec3(0.0f, 0.0f, 5.0f));
    scene.Step(kSettleFrames);
    thrown.AddForce(glm::vec3(0.0f, 0.0f, 6.0f), ForceMode::Impulse);

    float targetSpeed = 0.0f;
    float thrownSpeed = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        scene.Step();
        // Friction slows both discs after the hit, so the target's peak speed marks the moment
        // just after it. The thrown disc's speed is taken from that same step to make the two
        // comparable.
        if (target.velocity().z > targetSpeed)
        {
            targetSpeed = target.velocity().z;
            thrownSpeed = thrown.velocity().z;
        }
    }
    // Speed at the hit after 4 units of friction; bounciness 0.5 leaves 3/4 of it to the target.
    const float approach = std::sqrt(36.0f - 2.0f * 0.2f * 9.81f * 4.0f);
    // The 4 units are the 5 between the centres less one disc width. The approach speed is sqrt(36
    // - 15.7), about 4.5. With equal masses and bounciness 0.5 the target takes (1 + 0.5) / 2 of
    // it, about 3.4, and the thrown disc keeps a quarter, about 1.1.
    EXPECT_NEAR(targetSpeed, 0.75f * approach, 0.15f * approach);
    EXPECT_LT(thrownSpeed, 0.3f * approach);
    EXPECT_GT(target.position().z, thrown.position().z + 1.0f);
}

TEST(PhysicsBoardTest, ADiscFallsThroughAHoleInTheBoard)
{
    PhysicsScene scene;
    // Two quads with a 2-unit gap between z = 5 and z = 7.
    auto mesh = std::make_shared<Mesh>();
    for (const float z0 : {0.0f, 7.0f})
    {
        // Indices count from the vertices already in the mesh: the first quad uses 0 to 3, the
        // second 4 to 7.
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        const float z1 = z0 + 5.0f;
        mesh->vertices.insert(mesh->vertices.end(), {glm::vec3(-3.0f, 0.0f, z0), glm::vec3(-3.0f, 0.0f, z1),
                                                     glm::vec3(3.0f, 0.0f, z0), glm::vec3(3.0f, 0.0f, z1)});
        // Both triangles are wound so that their normals point up along +y.
        mesh->triangles.insert(mesh->triangles.end(),
                               {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    scene.Board("Board", mesh);
    Rigidbody& dropped = scene.Disc("Dropped", glm::vec3(0.0f, 1.0f, 6.0f));
    Rigidbody& kept = scene.Disc("Kept", glm::vec3(0.0f, 1.0f, 2.0f));
    // At x = 2 this disc slides past the other two, which stand at x = 0, without touching them.
    Rigidbody& slid = scene.Disc("Slid", glm::vec3(2.0f, 0.0f, 3.0f));
    scene.Step(kSettleFrames);
    // Planned to stop 3 units on, in the middle of the gap.
    slid.AddForce(
        glm::vec3(0.0f, 0.0f, PhysicsCalculation::SimulateForceFromDistance(3.0f, 0.2f, 1.0f, -9.81f)),
        ForceMode::Impulse);

    scene.Step(120);

    EXPECT_LT(dropped.position().y, -3.0f);
    // The disc was planned to stop at z = 6, over the gap, so it must drop instead of coming to
    // rest.
    EXPECT_LT(slid.position().y, -1.0f);
    EXPECT_NEAR(kept.position().y, -0.075f, 0.01f) << "the board still holds discs beside the hole";
}

TEST(PhysicsBoardTest, ARayHitsTheBoardFromAbove)
{
    PhysicsScene scene;
    MeshCollider& board = scene.Board("Board", GridMesh(glm::vec3(-5.0f, 0.0f, -5.0f), 10.0f, 10.0f, 10, 10));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.3f, 2.0f, 0.7f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 10.0f));
    EXPECT_EQ(hit.collider, &board);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    EXPECT_GT(hit.normal.y, 0.999f);

    // A changed mesh is picked up: the board now lies one unit lower.
    for (glm::vec3& v : board.sharedMesh->vertices)
    {
        v.y -= 1.0f;
    }
    // The vertices were edited in place, so this call is what announces the edit. No step follows
    // it; the next ray itself has to meet the new surface, at 2 + 1 = 3 units.
    board.sharedMesh->MarkChanged();
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.3f, 2.0f, 0.7f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

TEST(PhysicsBoardTest, ThrowsLandWhereTheImpulseFormulaPlansThem)
{
    // The aiming formula assumes Coulomb friction 0.2: disc 0.2 and board 0.2, averaged.
    const float distances[] = {5.0f, 10.0f, 20.0f, 30.0f, 45.0f, 60.0f};
    PhysicsScene scene;
    // The board runs from z = -5 to 75, which leaves room beyond the longest throw of 60 units.
    scene.Board("Board", GridMesh(glm::vec3(-40.0f, 0.0f, -5.0f), 80.0f, 80.0f, 40, 40));
    std::vector<Rigidbody*> discs;
    for (std::size_t i = 0; i < std::size(distances); ++i)
    {
        // Lanes are 12 units apart, from x = -35 to 25, so the discs can slide at the same time
        // without meeting.
        discs.push_back(&scene.Disc("Disc" + std::to_string(i),
                                    glm::vec3(-35.0f + 12.0f * static_cast<float>(i), 0.0f, 0.0f)));
    }
    scene.Step(kSettleFrames);

    std::vector<float> starts;
    for (std::size_t i = 0; i < discs.size(); ++i)
    {
        // Under friction 0.2 a slide of d units needs a starting speed of sqrt(2 * 0.2 * 9.81 *
        // d): about 4.4 for 5 units and 15.3 for 60.
        const float force = PhysicsCalculation::SimulateForceFromDistance(distances[i], 0.2f, discs[i]->mass,
                                                                          Physics::gravity().y);
        starts.push_back(discs[i]->position().z);
        discs[i]->AddForce(glm::vec3(0.0f, 0.0f, force), ForceMode::Impulse);
    }
    // All discs must be slow at the same check. The longest throw slides for about 7.8 s, and the
    // step limit makes the wait fail instead of running on.
    const bool settled = scene.world().StepUntil(
        [&]
        {
            for (Rigidbody* disc : discs)
            {
                if (glm::length(disc->velocity()) > 1e-3f)
                {
                    return false;
                }
            }
            return true;
        },
        60 * 15);
    EXPECT_TRUE(settled);

    std::printf("planned distance | travelled | error\n");
    for (std::size_t i = 0; i < discs.size(); ++i)
    {
        const float travelled = discs[i]->position().z - starts[i];
        // A signed share of the plan: 5.1 units travelled for 5 planned is +2 %. The limit of 5 %
        // allows 0.25 units on the shortest throw and 3 on the longest.
        const float error = (travelled - distances[i]) / distances[i];
        std::printf("%16.1f | %9.3f | %+6.2f %%\n", distances[i], travelled, 100.0f * error);
        EXPECT_LT(std::abs(error), 0.05f) << "planned " << distances[i] << ", travelled " << travelled;
        EXPECT_LT(std::abs(discs[i]->position().x - (-35.0f + 12.0f * static_cast<float>(i))), 0.05f)
            << "straight ahead";
    }
}

TEST(PhysicsDeterminismTest, TheSameThrowsGiveTheSameBoard)
{
    const auto play = []
    {
        // The scene is local to the lambda, so each call builds and destroys its own and the
        // second run starts from scratch.
        PhysicsScene scene;
        scene.Board("Board", GridMesh(glm::vec3(-5.0f, 0.0f, -2.0f), 10.0f, 30.0f, 10, 30));
        std::vector<Rigidbody*> discs;
        for (int i = 0; i < 4; ++i)
        {
            discs.push_back(
                &scene.Disc("Disc" + std::to_string(i),
                            glm::vec3(-1.5f + static_cast<float>(i), 0.0f, 6.0f + static_cast<float>(i))));
        }
        Rigidbody& thrown = scene.Disc("Thrown", glm::vec3(0.2f, 0.0f, 0.0f));
        discs.push_back(&thrown);
        scene.Step(kSettleFrames);
        thrown.AddForce(glm::vec3(0.3f, 0.0f, 9.0f), ForceMode::Impulse);
        scene.Step(300);
        std::vector<glm::vec3> poses;
        for (Rigidbody* disc : discs)
        {
            poses.push_back(disc->position());
        }
        return poses;
    };
    const std::vector<glm::vec3> first = play();
    const std::vector<glm::vec3> second = play();
    // Compared exactly, without a tolerance: one differing bit in a coordinate that changes its
    // value fails the test.
    EXPECT_EQ(first, second);
    // Index 1 is Disc1, placed at x = -1.5 + 1 and z = 6 + 1; -0.075 is the height of a resting
    // disc.
    EXPECT_NE(first[1], glm::vec3(-0.5f, -0.075f, 7.0f)) << "the throw hit the others";
}

} // namespace
