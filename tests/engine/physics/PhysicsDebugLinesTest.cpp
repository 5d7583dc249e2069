/*
 * Checks the line list that the physics world produces for debug drawing, first for an empty world
 * and then for one box placed away from the origin. Points come in pairs, one pair for each line,
 * with one colour for each point.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;

TEST(PhysicsDebugLines, EveryColliderIsOutlinedWhereItStands)
{
    Testing::HeadlessWorld world;
    // Built on the runtime of the world above, so it is declared after it and destroyed before it.
    PhysicsWorld physics(world.runtime());
    std::vector<glm::vec3> points;
    std::vector<glm::vec4> colors;
    physics.CollectDebugLines(points, colors);
    EXPECT_TRUE(points.empty()) << "an empty world draws nothing";

    GameObject& crate = world.runtime().CreateObject("Crate");
    crate.transform().SetPosition({5, 1, 0});
    crate.AddComponent<BoxCollider>()->size = {2, 2, 2};
    world.Step();
    physics.CollectDebugLines(points, colors);

    // Twelve edges with two end points each give 24.
    ASSERT_GE(points.size(), 24u) << "a box has twelve edges";
    EXPECT_EQ(points.size() % 2, 0u);
    EXPECT_EQ(colors.size(), points.size());
    for (const glm::vec3& p : points)
    {
        // Corners of a 2-unit box around (5, 1, 0), with Bullet's small collision margin.
        EXPECT_NEAR(std::abs(p.x - 5.0f), 1.0f, 0.1f);
        EXPECT_NEAR(std::abs(p.y - 1.0f), 1.0f, 0.1f);
        EXPECT_NEAR(std::abs(p.z), 1.0f, 0.1f);
    }
}
