/*
 * Checks ray queries against a fixed row of boxes: which collider is hit, in what order, and how
 * layers, triggers and reach filter the result. Most tests build the row, change one thing and
 * cast along +x from the origin. A ray normally sees objects as they are at the time of the call,
 * even without a step, and a query batch suspends that until the outermost one ends. The cheap
 * bounds test is checked against real rays, since a negative answer from it must mean that no ray
 * would hit.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::PhysicsScene;

namespace
{

/// Along +x from the origin: a trigger at x = 1 (layer 0), boxes at x = 2 (layer 0), 4 (layer 8)
/// and 6 (layer 9); every box is 1 wide.
class RayRow
{
public:
    RayRow()
    {
        m_zone = &m_scene.StaticBox("Zone", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.2f, 1.0f, 1.0f));
        m_zone->isTrigger = true;
        m_near = &m_scene.StaticBox("Near", glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(1.0f));
        m_middle = &m_scene.StaticBox("Middle", glm::vec3(4.0f, 0.0f, 0.0f), glm::vec3(1.0f));
        m_middle->gameObject().SetLayer(8);
        m_far = &m_scene.StaticBox("Far", glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f));
        m_far->gameObject().SetLayer(9);
    }

    PhysicsScene& scene() { return m_scene; }
    BoxCollider* zone() const { return m_zone; }
    BoxCollider* near() const { return m_near; }
    BoxCollider* middle() const { return m_middle; }
    BoxCollider* far() const { return m_far; }

private:
    // Owns the objects behind the pointers below, which are valid only as long as the row lives.
    PhysicsScene m_scene;
    BoxCollider* m_zone;
    BoxCollider* m_near;
    BoxCollider* m_middle;
    BoxCollider* m_far;
};

constexpr glm::vec3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kAlongX{1.0f, 0.0f, 0.0f};
constexpr LayerMask Layer(int layer)
{
    // Layer 31 sets the top bit, which is why the shifted 1 is unsigned.
    return 1u << static_cast<unsigned>(layer);
}

TEST(PhysicsRaycastTest, TheFirstSolidHitGivesPointNormalDistanceAndCollider)
{
    RayRow row; // no step yet: a ray sees what was just built
    RaycastHit hit;
    // The direction has length 3, yet the distance below is 1.5 and not 0.5: distance and reach
    // are in world units, whatever the length of the direction.
    ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongX * 3.0f, hit, 100.0f));
    EXPECT_EQ(hit.collider, row.near()) << "triggers are skipped unless asked for";
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // The near face is at 2 - 0.5 = 1.5, just beyond this reach.
    EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongX, hit, 1.4f)) << "out of reach";
}

struct MaskCase
{
    const char* name;
    LayerMask mask;
    bool hitTriggers;
    // Compared with the name of the object hit, so a row needs no pointer into a scene that does
    // not exist yet.
    const char* first; ///< null: no hit
};

class PhysicsRaycastMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(PhysicsRaycastMaskTest, OnlyTheHitObjectsLayerIsTestedAgainstTheMask)
{
    const MaskCase& c = GetParam();
    RayRow row;
    // Layer 8 ignores layers 0 and 9 in the collision matrix; rays on those layers still find it.
    Physics::IgnoreLayerCollision(8, 0);
    // If rays obeyed the collision matrix, the rows that expect Middle could lose it through these
    // two calls.
    Physics::IgnoreLayerCollision(8, 9);
    row.scene().Step();

    RaycastHit hit;
    const bool found = Physics::Raycast(kOrigin, kAlongX, hit, 100.0f, c.mask, c.hitTriggers);
    if (c.first == nullptr)
    {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name(), c.first);
}

INSTANTIATE_TEST_SUITE_P(Masks, PhysicsRaycastMaskTest,
                         ::testing::Values(MaskCase{"All", kAllLayers, false, "Near"},
                                           MaskCase{"AllWithTriggers", kAllLayers, true, "Zone"},
                                           MaskCase{"Layer8", Layer(8), false, "Middle"},
                                           MaskCase{"Layer9", Layer(9), false, "Far"},
                                           MaskCase{"Layers8And9", Layer(8) | Layer(9), false, "Middle"},
                                           MaskCase{"Layer31", Layer(31), true, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRaycastTest, RaycastAllListsEveryHitNearestFirst)
{
    RayRow row;
    std::vector<std::string> names;
    for (const RaycastHit& hit : Physics::RaycastAll(kOrigin, kAlongX, 100.0f, kAllLayers, true))
    {
        names.push_back(hit.collider->gameObject().name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Near", "Middle", "Far"}));
    // The trigger argument is left out here; the mask alone already leaves just Middle and Far.
    EXPECT_EQ(Physics::RaycastAll(kOrigin, kAlongX, 100.0f, Layer(8) | Layer(9)).size(), 2u);
}

TEST(PhysicsRaycastTest, EachColliderOfABodyIsTestedWithItsOwnLayer)
{
    PhysicsScene scene;
    GameObject& body = scene.Object("Body", glm::vec3(3.0f, 0.0f, 0.0f));
    auto* rb = body.AddComponent<Rigidbody>();
    // A kinematic body is not pulled down by gravity, so the step below leaves both boxes on the
    // ray.
    rb->isKinematic = true;
    GameObject& front = scene.Object("Front", glm::vec3(2.0f, 0.0f, 0.0f), &body);
    front.AddComponent<BoxCollider>();
    front.SetLayer(8);
    GameObject& back = scene.Object("Back", glm::vec3(4.0f, 0.0f, 0.0f), &body);
    back.AddComponent<BoxCollider>();
    back.SetLayer(9);
    scene.Step();

    RaycastHit hit;
    // Front spans x = 1.5 to 2.5 on layer 8 and lies in the way, but the mask passes it over and
    // the ray goes on to Back at 4 - 0.5 = 3.5. Filtering by one layer for the whole body could
    // not tell them apart.
    ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongX, hit, 100.0f, Layer(9)));
    EXPECT_EQ(&hit.collider->gameObject(), &back);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST(PhysicsRaycastTest, AMovedObjectIsHitWhereItNowIs)
{
    RayRow row;
    // No step follows: the ray has to notice the move by itself, both where the box was and where
    // it went.
    row.near()->transform().SetPosition(glm::vec3(2.0f, 5.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongX, hit, 100.0f));
    EXPECT_EQ(hit.collider, row.middle());
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f, 5.0f, 0.0f), kAlongX, hit, 100.0f));
    EXPECT_EQ(hit.collider, row.near());
}

TEST(PhysicsRaycastTest, RaysOfABatchSeeTheWorldAsItWasWhenTheOutermostBatchBegan)
{
    RayRow row;
    RaycastHit hit;
    {
        // The batch lasts for the scope of this object. It begins before the move, so rays inside
        // it keep finding the box at x = 2, y = 0.
        const PhysicsWorld::QueryBatch outer(Physics::world());
        row.near()->transform().SetPosition(glm::vec3(2.0f, 5.0f, 0.0f));
        {
            const PhysicsWorld::QueryBatch inner(Physics::world());
            ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongX, hit, 100.0f));
            EXPECT_EQ(hit.collider, row.near()) << "moved inside the batch: found where it was";
        }
        // The inner batch has ended, but the hold belongs to the outermost one, so the move still
        // must not show.
        ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongX, hit, 100.0f));
        EXPECT_EQ(hit.collider, row.near()) << "the outer batch still lives";
    }
    ASSERT_TRUE(Physics::Raycast(kOrigin, kAlongX, hit, 100.0f));
    EXPECT_EQ(hit.collider, row.middle()) << "after the batch, where it now is";
    const PhysicsWorld::QueryBatch none(nullptr); // without a world there is nothing to hold
}

struct NearRayCase
{
    const char* name;
    glm::vec3 origin;
    float reach;
    // How far from the segment a collider's bounds may lie and still count as near. At y = 0.8 the
    // boxes, whose tops are at 0.5, are 0.3 away: outside a radius of 0.02 but inside 0.5.
    float radius;
    LayerMask mask;
    bool hitTriggers;
    bool near;
};

class PhysicsNearRayTest : public ::testing::TestWithParam<NearRayCase>
{
};

TEST_P(PhysicsNearRayTest, BoundsNearASegmentAreFoundByLayerAndTriggerAsRaysFindThem)
{
    const NearRayCase& c = GetParam();
    RayRow row;
    row.scene().Step();
    PhysicsWorld& world = *Physics::world();
    // A true answer only says that bounds are close; a ray may still miss, as in the row above the
    // boxes with radius 0.5. That is why only the false answer is compared with rays below.
    EXPECT_EQ(world.AnyBoundsNearRay(c.origin, kAlongX, c.reach, c.radius, c.mask, c.hitTriggers), c.near);
    if (!c.near)
    {
        // Nothing near: no ray along any part of the segment hits anything.
        for (float start = 0.0f; start < c.reach; start += 0.25f)
        {
            RaycastHit hit;
            // The reach shrinks as the start moves forward, so each ray ends where the segment
            // ends. A reach of 0.5 gives two rays, from 0 and from 0.25.
            EXPECT_FALSE(world.Raycast(c.origin + start * kAlongX, kAlongX, hit, c.reach - start, c.mask,
                                       c.hitTriggers))
                << "from " << start;
        }
    }
}

// The zone spans x 0.9 to 1.1, the boxes 1.5 to 2.5 (layer 0), 3.5 to 4.5 (8) and 5.5 to 6.5 (9);
// all of them y and z -0.5 to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Segments, PhysicsNearRayTest,
    ::testing::Values(NearRayCase{"ShortOfTheZone", kOrigin, 0.5f, 0.02f, kAllLayers, true, false},
                      NearRayCase{"IntoTheZone", kOrigin, 1.0f, 0.02f, kAllLayers, true, true},
                      NearRayCase{"IntoTheZoneSkippingTriggers", kOrigin, 1.0f, 0.02f, kAllLayers, false, false},
                      NearRayCase{"IntoTheNearBox", kOrigin, 2.0f, 0.02f, kAllLayers, false, true},
                      NearRayCase{"ShortOfTheLayer9Box", kOrigin, 4.9f, 0.02f, Layer(9), true, false},
                      NearRayCase{"IntoTheLayer9Box", kOrigin, 6.0f, 0.02f, Layer(9), true, true},
                      NearRayCase{"NothingOnLayer31", kOrigin, 100.0f, 0.02f, Layer(31), true, false},
                      NearRayCase{"AboveEverything", {0.0f, 0.8f, 0.0f}, 100.0f, 0.02f, kAllLayers, true, false},
                      NearRayCase{"AboveButWithinTheRadius", {0.0f, 0.8f, 0.0f}, 100.0f, 0.5f, kAllLayers, true,
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRaycastTest, WithoutAWorldNothingIsHit)
{
    RaycastHit hit;
    // No scene is created in this test, so the static calls have no world to ask. They answer with
    // no hit, an empty list and the default gravity.
    EXPECT_FALSE(Physics::Raycast(kOrigin, kAlongX, hit, 100.0f));
    EXPECT_TRUE(Physics::RaycastAll(kOrigin, kAlongX, 100.0f).empty());
    EXPECT_EQ(Physics::gravity(), kDefaultGravity);
}

} // namespace
