/*
 * Checks how the props on a board act on discs and on their own timing: bumper, portals, a moving
 * block, a turning bar, a key pickup and the back line. The first test calls a plain static
 * function; the others start from a fixture that swaps the loaded level for a bare floor. They
 * build the prop from components in code, spawn a disc from a shipped template where one takes
 * part, and step the world before reading positions, velocities or event counts. A disc must be
 * spawned before it is launched, because its first frame sets it up.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/JsonFields.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/board/BackCollider.h"
#include "game/board/Bumper.h"
#include "game/board/Collectible.h"
#include "game/board/MovingObject.h"
#include "game/board/Portal.h"
#include "game/board/RotatingBar.h"
#include "game/match/ActorState.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/ScoreFeedback.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
/// The booted game with a flat test floor at the root of the main scene.
struct PropsFixture : ::testing::Test
{
    PropsFixture()
    {
        // The props get a floor of their own: the level the game loaded goes first.
        EXPECT_TRUE(game.StepUntilLevelLoaded());
        // There is a current level to remove only once the wait above has ended, so the order
        // matters. The two steps that follow run before the floor is added.
        GameManager::Instance()->RemoveCurrentLevel();
        game.world().Step(2);
        Runtime& runtime = game.world().runtime();
        GameObject& floor = runtime.CreateObject("Floor");
        floor.SetTag("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at height 0, where the discs are
        // spawned. It reaches from z -20 to 40 and from x -15 to 15, well beyond the distances the
        // tests use.
        floor.transform().SetPosition({0, -0.5f, 10});
        auto* box = floor.AddComponent<BoxCollider>();
        box->size = {30, 1, 60};
        box->material = BoardMaterial();
    }

    /// The board material the shipped boards use.
    static PhysicsMaterial BoardMaterial()
    {
        // Stays as constructed if no "Board" child has a MeshCollider with a material. If several
        // match, they are read into this same object in order.
        PhysicsMaterial material;
        const ObjectTemplate* level = Testing::ShippedTemplates().Find("Classic_Level_01");
        for (const auto& child : level->root["children"])
        {
            if (child.value("name", "") != "Board")
                continue;
            for (const auto& c : child["components"])
            {
                // The contains test has to come before the read: operator[] with an absent key on
                // a const json object is undefined behaviour, not a null value.
                if (c["type"] == "MeshCollider" && c.contains("material"))
                {
                    ReadFields(c["material"], "Classic_Level_01.json", material);
                }
            }
        }
        return material;
    }

    // Runs one frame of the whole world, so props placed earlier also advance by a frame. The
    // reference is to a component of the spawned object and ends with it.
    Disc& SpawnDisc(const glm::vec3& at, const char* templateName = "PlayerDisc")
    {
        GameObject& object = game.world().runtime().Instantiate(
            *Testing::ShippedTemplates().Find(templateName), at, glm::quat(1, 0, 0, 0));
        game.world().Step(); // the disc sets itself up on its first frame
        return *object.GetComponent<Disc>();
    }

    // Starts a flight without the drag control. ControlDragShoot::onDiscShot is not raised here,
    // and the back line test depends on that. The body stops being kinematic before it gets its
    // velocity, so that physics carries it from then on.
    void Launch(Disc& disc, const glm::vec3& velocity)
    {
        disc.SetState(DiscState::Shot);
        disc.rb->isKinematic = false;
        disc.rb->SetVelocity(velocity);
    }

    // Googletest builds a new fixture for each test, so props left in the scene at the end of one
    // test do not reach the next.
    GameWorld game;
};
} // namespace

TEST(BumperDirection, HorizontalUnitAwayFromTheCentreOrZero)
{
    struct Case
    {
        glm::vec3 point;
        glm::vec3 expected;
    };
    // About 0.7071. The point {1, 5, 1} loses its height and leaves (1, 0, 1) of length 1.4142, so
    // x and z each become 1 / 1.4142.
    const float s = std::sqrt(0.5f);
    // The last three points lie straight above, straight below, or a millionth of a unit off the
    // axis. They have no usable horizontal direction and must give zero, not a division by almost
    // nothing.
    const Case cases[] = {
        {{0, 0, -2}, {0, 0, -1}}, {{3, 0, 0}, {1, 0, 0}},  {{1, 5, 1}, {s, 0, s}},
        {{0, 2, 0}, {0, 0, 0}},   {{0, -1, 0}, {0, 0, 0}}, {{1e-6f, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // One distance covers all three components. A NaN in the result fails too, since no
        // comparison with NaN holds.
        const glm::vec3 d = Bumper::ExitDirection({0, 0, 0}, c.point);
        EXPECT_NEAR(glm::distance(d, c.expected), 0.0f, 1e-4f)
            << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

TEST_F(PropsFixture, ABumperSendsDiscsBackAtItsOwnSpeedWhateverTheirs)
{
    // One speed lies below the bumper's 12 and one above it, so the disc has to be sped up in one
    // pass and slowed down in the other.
    for (const float arrival : {6.0f, 16.0f})
    {
        GameObject& bumperObject = game.world().runtime().CreateObject("Bumper");
        bumperObject.transform().SetPosition({0, 0, 6});
        auto* cylinder = bumperObject.AddComponent<CylinderCollider>();
        cylinder->radius = 0.6f;
        cylinder->height = 0.8f;
        cylinder->center = {0, 0.4f, 0};
        auto* bumper = bumperObject.AddComponent<Bumper>();
        bumper->m_force = 12.0f;

        Disc& disc = SpawnDisc({0, 0, 1});
        Launch(disc, {0, 0, arrival});
        // Negative means the disc has not come back yet. If it does not turn round within 240
        // frames the value stays -1 and the check after the loop fails.
        float exitSpeed = -1.0f;
        float exitVertical = 0.0f;
        for (int frame = 0; frame < 240 && exitSpeed < 0.0f; ++frame)
        {
            game.world().Step();
            const glm::vec3 v = disc.rb->velocity();
            // The first frame with a clear backward speed is the one measured, before friction has
            // had long to slow the disc. A tiny backward drift does not count as an exit.
            if (v.z < -1.0f)
            {
                exitSpeed = glm::length(glm::vec2(v.x, v.z));
                exitVertical = v.y;
            }
        }
        EXPECT_NEAR(exitSpeed, 12.0f, 0.5f) << "arriving at " << arrival;
        EXPECT_NEAR(exitVertical, 0.0f, 0.5f);
        // Both objects are destroyed and a frame is run before the next pass puts a new bumper and
        // disc in the same places.
        game.world().runtime().Destroy(bumperObject);
        game.world().runtime().Destroy(disc.gameObject());
        game.world().Step();
    }
}

TEST_F(PropsFixture, OnlyTheFirstPortalGivesTheBonus)
{
    for (const float z : {4.0f, 7.0f})
    {
        // Set up while inactive, as a template would be, so the volume enters the world as a trigger.
        GameObject& portal = game.world().runtime().CreateObject("Portal");
        portal.SetActive(false);
        portal.transform().SetPosition({0, 0, z});
        auto* volume = portal.AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {3, 1.2f, 0.4f};
        volume->center = {0, 0.6f, 0};
        portal.AddComponent<Portal>();
        portal.SetActive(true);
    }
    // Counts the double point labels in the whole active scene; each comparison adds 0 or 1. It is
    // taken before and after the flight, so only the difference counts.
    const auto labels = [&]
    {
        std::vector<ScoreFeedback*> found;
        for (const auto& root : game.world().runtime().activeScene().roots())
            root->GetComponentsInChildren<ScoreFeedback>(found);
        std::size_t portalLabels = 0;
        for (ScoreFeedback* label : found)
        {
            portalLabels += label->containerTemplate() == "ScoreContainer_DoublePoint";
        }
        return portalLabels;
    };
    const std::size_t before = labels();
    Disc& disc = SpawnDisc({0, 0, 1});
    Launch(disc, {0, 0, 8});
    // At its launch speed of 8 the disc needs 0.75 s for the 6 units to the second portal. That
    // volume ends at z 7.2, so a position beyond 7.5 shows the disc has left it.
    game.world().StepSeconds(1.5);
    EXPECT_TRUE(disc.canDoublePoint);
    EXPECT_GT(disc.transform().position().z, 7.5f) << "the disc went through both portals";
    EXPECT_EQ(labels(), before + 1);
    EXPECT_NEAR(disc.transform().localScale().x, Portal::kGrownScale, 1e-3f);
}

TEST_F(PropsFixture, AMovingPlatformPushesADisc)
{
    GameObject& mover = game.world().runtime().CreateObject("MovingBlock");
    GameObject& block = game.world().runtime().CreateObject("Block", &mover);
    // Half the block's height of 0.6, so it rests on the floor instead of sinking into it.
    block.transform().SetLocalPosition({0, 0.3f, 0});
    auto* body = block.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    block.AddComponent<BoxCollider>()->size = {1.6f, 0.6f, 0.8f};
    auto* moving = mover.AddComponent<MovingObject>();
    moving->m_rigidbody = Ref<Rigidbody>(body);
    moving->m_finalPos = {4, 0, 0};

    // The block's near face starts at x 0.8, short of the disc's centre at 1.5, and it moves
    // towards the disc.
    Disc& disc = SpawnDisc({1.5f, 0, 0});
    game.world().StepSeconds(0.3);
    const float startX = disc.transform().position().x;
    game.world().StepSeconds(1.5);
    EXPECT_GT(disc.transform().position().x, startX + 1.0f);
    // The expected path is a half cosine over two seconds, read after 0.3 + 1.5 = 1.8 s: 2 * (1 -
    // cos(0.9 pi)) is about 3.90 of the 4 units. The tolerance also takes in the extra frame
    // SpawnDisc ran.
    EXPECT_NEAR(block.transform().position().x,
                4.0f * 0.5f * (1.0f - std::cos(glm::pi<float>() * 1.8f / 2.0f)), 0.3f);
}

TEST_F(PropsFixture, ARotatingBarSweepsInTwoSecondsByDefaultAndComesBack)
{
    GameObject& bar = game.world().runtime().CreateObject("Bar");
    auto* body = bar.AddComponent<Rigidbody>();
    body->isKinematic = true;
    bar.AddComponent<BoxCollider>()->size = {4, 0.5f, 0.3f};
    // These numbers are angles here, not a position: the check below hands the same vector to
    // EulerToQuat.
    bar.AddComponent<RotatingBar>()->m_finalPos = {0, 90, 0};
    game.world().StepSeconds(2.0);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // tolerance of 0.001 allows about 5 degrees.
    EXPECT_NEAR(glm::dot(bar.transform().rotation(), EulerToQuat({0, 90, 0})), 1.0f, 1e-3f);
    game.world().StepSeconds(2.0);
    // A quaternion and its negative are the same rotation, so after the return sweep -1 is as good
    // as 1.
    EXPECT_NEAR(std::abs(glm::dot(bar.transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-3f);
}

TEST_F(PropsFixture, OnlyPlayerTaggedBodiesCollectAndOnlyOnce)
{
    GameObject& keyObject = game.world().runtime().CreateObject("Key");
    keyObject.SetActive(false);
    keyObject.transform().SetPosition({0, 0.3f, 5});
    auto* sphere = keyObject.AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.5f;
    keyObject.AddComponent<CollectibleKey>();
    keyObject.SetActive(true);
    // Turns empty when the object is destroyed, which the test asks about after the pickup; a
    // plain pointer would dangle by then.
    Ref<GameObject> key(&keyObject);
    int collected = 0;
    auto sub = CollectibleKey::onKeyCollected.Subscribe([&] { ++collected; });

    Disc& enemy = SpawnDisc({0, 0, 1}, "EnemyDisc");
    Launch(enemy, {0, 0, 6});
    game.world().StepSeconds(2.0);
    EXPECT_EQ(collected, 0) << "an opponent's disc carries no \"Player\" collider";
    EXPECT_TRUE(key);

    Disc& player = SpawnDisc({0.0f, 0, 1});
    Launch(player, {0, 0, 6});
    // The flag is set on contact while the event comes later, so this finds the frame of the hit.
    // The waits below count from that frame.
    const bool hit =
        game.world().StepUntil([&] { return key && key->GetComponent<CollectibleKey>()->collected(); }, 120);
    ASSERT_TRUE(hit);
    EXPECT_EQ(collected, 0) << "the collected action waits 0.15 s";
    game.world().StepSeconds(0.2);
    EXPECT_EQ(collected, 1);
    game.world().StepSeconds(0.3);
    EXPECT_FALSE(key) << "the pickup is gone once it has shrunk";
    EXPECT_EQ(collected, 1);
}

TEST_F(PropsFixture, TheBackLineIsLiveFromAShotToTheEndOfTheTurn)
{
    GameObject& line = game.world().runtime().CreateObject("BackLine");
    // The volume covers z -1.5 to -0.5. From z 1 at speed 5 a disc reaches it in about 0.3 s, well
    // inside the second each disc is given.
    line.transform().SetPosition({0, 0, -1});
    auto* volume = line.AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {10, 2, 1};
    line.AddComponent<BackCollider>();
    EXPECT_FALSE(line.activeSelf()) << "it starts switched off";

    Disc& early = SpawnDisc({0, 0, 1});
    Launch(early, {0, 0, -5});
    game.world().StepSeconds(1.0);
    EXPECT_NE(early.State(), DiscState::Invalid) << "no shot yet: the line is not live";

    // Raised by hand in place of a real throw; this event, not the disc's own state, is what
    // switches the line on.
    ControlDragShoot::onDiscShot.Raise();
    EXPECT_TRUE(line.activeSelf());
    Disc& late = SpawnDisc({0.5f, 0, 1});
    Launch(late, {0, 0, -5});
    game.world().StepSeconds(1.0);
    EXPECT_EQ(late.State(), DiscState::Invalid);
    ActorState::onEndTurn.Raise();
    EXPECT_FALSE(line.activeSelf());
}
