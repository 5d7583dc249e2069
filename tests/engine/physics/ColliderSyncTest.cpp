/*
 * Checks that a change made to an object or collider after the physics world has built it is seen
 * by the next ray. The parameterised test builds a fresh hierarchy, steps it, proves that the ray
 * meets the box at the starting distance, applies one change from the table, runs that row's steps
 * and casts again. Rows with 0 steps need the ray query itself to pick up the change; the others
 * give the world fixed steps first.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::PhysicsScene;

namespace
{

constexpr LayerMask Layer(int layer)
{
    // The shift is done on an unsigned 1, so layers 0 to 31 each get a bit: layer 0 gives 1, layer
    // 8 gives 256.
    return 1u << static_cast<unsigned>(layer);
}

/// A unit box three levels down (Root > Mount at x = 5 > Box), and an empty Holder at x = 8. A ray
/// along +x from the origin meets the box's near face at x = 4.5.
struct Rig
{
    Rig()
        : root(scene.Object("Root", glm::vec3(0.0f))), mount(scene.Object("Mount", {5, 0, 0}, &root)),
          holder(scene.Object("Holder", {8, 0, 0}))
    {
        // Positions given to Object are world positions even with a parent: Mount and Box both ask
        // for x = 5 and the near face is at 5 - 0.5 = 4.5, not at 9.5.
        box = scene.Object("Box", {5, 0, 0}, &mount).AddComponent<BoxCollider>();
    }

    // Declared first because the references below are initialised from objects this scene creates.
    PhysicsScene scene;
    GameObject& root;
    GameObject& mount;
    GameObject& holder;
    BoxCollider* box = nullptr;
};

struct SyncCase
{
    const char* name;
    std::function<void(Rig&)> change;
    int steps;      ///< fixed steps between the change and the ray
    float nearFace; ///< x of the face the ray meets; below 0: the ray misses
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const SyncCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColliderSyncTest : public ::testing::TestWithParam<SyncCase>
{
};

TEST_P(ColliderSyncTest, AChangeMadeAfterTheWorldHasSeenTheColliderReachesIt)
{
    const SyncCase& c = GetParam();
    Rig rig;
    rig.scene.Step(3); // built, stepped, asleep: from here on the world only looks for changes
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(1, 0, 0), hit, 100.0f));
    ASSERT_NEAR(hit.point.x, 4.5f, 1e-3f);

    c.change(rig);
    rig.scene.Step(c.steps);

    const bool found = Physics::Raycast(glm::vec3(0.0f), glm::vec3(1, 0, 0), hit, 100.0f, Layer(0));
    if (c.nearFace < 0.0f)
    {
        EXPECT_FALSE(found) << "hit at x = " << hit.point.x;
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider, rig.box);
    EXPECT_NEAR(hit.point.x, c.nearFace, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderSyncTest,
    ::testing::Values(
        SyncCase{"TheRootMoves",
                 [](Rig& r) {
                     // The box follows its grandparent: 5 + 1 - 0.5 = 5.5.
                     r.root.transform().SetPosition({1, 0, 0});
                 },
                 0, 5.5f},
        SyncCase{"TheRootMovesBeforeAStep",
                 [](Rig& r) {
                     r.root.transform().SetPosition({-1, 0, 0});
                 },
                 1, 3.5f},
        SyncCase{"TheMountScales", [](Rig& r) { r.mount.transform().SetLocalScale(glm::vec3(2.0f)); }, 1,
                 4.0f},
        SyncCase{"TheMountTurnsAnOffsetBox",
                 [](Rig& r)
                 {
                     r.box->center = glm::vec3(0, 0, 2);
                     // This step lets the world take in the offset first, so the turn below is the
                     // only change left to detect. The offset of 2 then points to -x: 5 - 2 - 0.5
                     // = 2.5.
                     r.scene.Step();
                     r.mount.transform().SetLocalEulerAngles({0, -90, 0}); // +z turns to -x
                 },
                 1, 2.5f},
        SyncCase{"TheBoxGrows", [](Rig& r) { r.box->size = glm::vec3(3, 1, 1); }, 1, 3.5f},
        SyncCase{"TheCentreMoves", [](Rig& r) { r.box->center = glm::vec3(1, 0, 0); }, 0, 5.5f},
        SyncCase{"TheBoxGoesToTheHolder",
                 [](Rig& r) { r.box->transform().SetParent(&r.holder.transform(), false); }, 1, 7.5f},
        SyncCase{"TheBoxLeavesForAnotherLayer", [](Rig& r) { r.box->gameObject().SetLayer(8); }, 1, -1.0f},
        SyncCase{"TheMountTakesAFallingBody", [](Rig& r) { r.mount.AddComponent<Rigidbody>(); }, 30, -1.0f},
        SyncCase{"TheRootTakesAKinematicBodyThatMoves",
                 [](Rig& r)
                 {
                     r.root.AddComponent<Rigidbody>()->isKinematic = true;
                     // The new body gets one step at its old pose; the move then carries the box
                     // to z = 3, beside the ray.
                     r.scene.Step();
                     r.root.GetComponent<Rigidbody>()->MovePosition(glm::vec3(0, 0, 3));
                 },
                 1, -1.0f},
        SyncCase{"NothingChanges", [](Rig&) {}, 5, 4.5f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
