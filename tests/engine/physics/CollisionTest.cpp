/*
 * Checks what colliding bodies report and how they move afterwards. Each test builds its own
 * scene, sets materials, layers and velocities before the steps that depend on them, then compares
 * recorded events or final motion with hand-derived mechanics. The recorders sit on the same
 * objects as the colliders, so both sides of a contact can be compared for sign and direction.
 * Friction and bounce run as parameterised tests, while the layer tests also change the rules
 * while the world is running.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::PhysicsRecorder;
using Corvel::Testing::PhysicsScene;

namespace
{

// Used for the expected speeds and distances, so it has to agree with the gravity the scene
// applies.
constexpr float kGravity = 9.81f;

TEST(PhysicsCollisionTest, ALandingBallReportsOneEnterOnBothSides)
{
    PhysicsScene scene;
    // The floor is 1 thick and centred at y = -0.5, which puts its top face at y = 0. A ball of
    // radius 0.5 therefore rests with its centre at y = 0.5.
    BoxCollider& floor =
        scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f));
    auto* floorLog = floor.gameObject().AddComponent<PhysicsRecorder>();
    SphereCollider* sphere = nullptr;
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f, 2.5f, 0.0f), &sphere);
    auto* ballLog = ball.gameObject().AddComponent<PhysicsRecorder>();

    scene.Step(180); // lands after 0.64 s, then rests

    // An assertion rather than an expectation, because the code below takes the first recorded
    // collision and needs one to exist.
    ASSERT_EQ(ballLog->events, (std::vector<std::string>{"hit Floor"}))
        << "resting on the floor is one contact";
    ASSERT_EQ(floorLog->events, (std::vector<std::string>{"hit Ball"}));
    // The centre falls from 2.5 to 0.5, so v = sqrt(2 * 9.81 * 2), about 6.26 units per second.
    const float impactSpeed = std::sqrt(2.0f * kGravity * 2.0f);

    const Collision& onBall = ballLog->collisions.front();
    EXPECT_EQ(onBall.collider, &floor);
    // The floor has a collider but no Rigidbody, so the ball's report carries null here while the
    // floor's report names the ball.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    EXPECT_EQ(onBall.gameObject, &floor.gameObject());
    ASSERT_FALSE(onBall.contacts.empty());
    for (const ContactPoint& contact : onBall.contacts)
    {
        EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(glm::length(glm::vec2(contact.point.x, contact.point.z)), 0.0f, 0.05f);
        EXPECT_GT(contact.normal.y, 0.99f) << "the normal points from the floor to the ball";
    }
    // Relative velocity is the receiver's velocity minus the other's. The ball gets -6.26 - 0, and
    // the floor gets 0 - (-6.26), the same size with the opposite sign.
    EXPECT_NEAR(onBall.relativeVelocity.y, -impactSpeed, 0.3f);
    EXPECT_NEAR(onBall.relativeVelocity.x, 0.0f, 1e-3f);
    EXPECT_GT(onBall.impulse.y, 0.0f);

    const Collision& onFloor = floorLog->collisions.front();
    EXPECT_EQ(onFloor.collider, sphere);
    EXPECT_EQ(onFloor.rigidbody, &ball);
    ASSERT_FALSE(onFloor.contacts.empty());
    // Normal and impulse are both given from the receiver's side: the normal points from the other
    // object to the receiver, and the impulse is the push the receiver got. For the floor both
    // point down.
    EXPECT_LT(onFloor.contacts.front().normal.y, -0.99f);
    EXPECT_NEAR(onFloor.relativeVelocity.y, impactSpeed, 0.3f);
    EXPECT_LT(onFloor.impulse.y, 0.0f);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
}

TEST(PhysicsCollisionTest, TwoBallsMeetingHeadOnSeeEachOther)
{
    PhysicsScene scene;
    SphereCollider* leftShape = nullptr;
    SphereCollider* rightShape = nullptr;
    Rigidbody& left = scene.Body<SphereCollider>("Left", glm::vec3(-2.0f, 0.0f, 0.0f), &leftShape);
    Rigidbody& right = scene.Body<SphereCollider>("Right", glm::vec3(2.0f, 0.0f, 0.0f), &rightShape);
    for (Rigidbody* rb : {&left, &right})
    {
        // Without gravity the balls stay on the x axis and meet centre to centre, which keeps the
        // contact normal along x.
        rb->useGravity = false;
    }
    // Both sides are set to 1, so the combined bounciness is 1 and no speed is lost.
    leftShape->material.bounciness = rightShape->material.bounciness = 1.0f;
    // The surfaces start 3 units apart and close at 6 units per second, so they touch at x = 0
    // after about half a second, well inside the run.
    left.SetVelocity(glm::vec3(3.0f, 0.0f, 0.0f));
    right.SetVelocity(glm::vec3(-3.0f, 0.0f, 0.0f));
    auto* leftLog = left.gameObject().AddComponent<PhysicsRecorder>();
    auto* rightLog = right.gameObject().AddComponent<PhysicsRecorder>();

    scene.Step(60);

    ASSERT_EQ(leftLog->events, (std::vector<std::string>{"hit Right"}));
    ASSERT_EQ(rightLog->events, (std::vector<std::string>{"hit Left"}));
    const Collision& onLeft = leftLog->collisions.front();
    EXPECT_EQ(onLeft.rigidbody, &right);
    EXPECT_LT(onLeft.contacts.front().normal.x, -0.99f);
    EXPECT_NEAR(onLeft.contacts.front().point.x, 0.0f, 0.1f);
    // Left's velocity minus Right's is 3 - (-3) = 6; Right sees -6.
    EXPECT_NEAR(onLeft.relativeVelocity.x, 6.0f, 1e-3f);
    EXPECT_LT(onLeft.impulse.x, 0.0f);
    const Collision& onRight = rightLog->collisions.front();
    EXPECT_GT(onRight.contacts.front().normal.x, 0.99f);
    EXPECT_NEAR(onRight.relativeVelocity.x, -6.0f, 1e-3f);
    EXPECT_NEAR(left.velocity().x, -3.0f, 0.3f) << "elastic balls swap their velocities";
    EXPECT_NEAR(right.velocity().x, 3.0f, 0.3f);
}

struct FrictionCase
{
    const char* name;
    // This value and discRule go on the sliding box, the other pair on the floor it slides over.
    float disc;
    PhysicsCombine discRule;
    float floor;
    PhysicsCombine floorRule;
    // The friction the pair should end up with. Average of 0.2 and 0.6 is 0.4, Multiply of 0.5 and
    // 0.8 is 0.4. Where the two rules differ, one outranks the other: Minimum and Multiply beat
    // Average, and Maximum beats Minimum.
    float combined;
};

class PhysicsFrictionCombineTest : public ::testing::TestWithParam<FrictionCase>
{
};

TEST_P(PhysicsFrictionCombineTest, ASlidingBoxStopsWhereTheCombinedFrictionSays)
{
    const FrictionCase& c = GetParam();
    PhysicsScene scene;
    BoxCollider& floor =
        scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 20.0f), glm::vec3(10.0f, 1.0f, 60.0f));
    floor.material.dynamicFriction = c.floor;
    floor.material.frictionCombine = c.floorRule;
    BoxCollider* box = nullptr;
    Rigidbody& rb = scene.Body<BoxCollider>("Box", glm::vec3(0.0f, 0.25f, 0.0f), &box);
    box->size = glm::vec3(1.0f, 0.5f, 1.0f);
    box->material.dynamicFriction = c.disc;
    box->material.frictionCombine = c.discRule;
    // The box settles on the floor first, so the slide starts from steady contact and the distance
    // is measured from the rest position.
    scene.Step(30);
    const float speed = 4.0f;
    rb.SetVelocity(glm::vec3(0.0f, 0.0f, speed));
    const float start = rb.position().z;

    scene.world().StepUntil([&] { return glm::length(rb.velocity()) < 1e-3f; }, 1200);

    // Friction slows the box at a constant rate of friction times gravity, so it stops after v² /
    // (2 * friction * g). For 0.4 that is 16 / 7.848, about 2.04 units; for 0.2 it is twice as
    // far.
    const float expected = speed * speed / (2.0f * c.combined * kGravity);
    EXPECT_NEAR(rb.position().z - start, expected, 0.05f * expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, PhysicsFrictionCombineTest,
                         ::testing::Values(FrictionCase{"Average", 0.2f, PhysicsCombine::Average, 0.6f,
                                                        PhysicsCombine::Average, 0.4f},
                                           FrictionCase{"MinimumWinsOverAverage", 0.2f,
                                                        PhysicsCombine::Minimum, 0.6f,
                                                        PhysicsCombine::Average, 0.2f},
                                           FrictionCase{"Multiply", 0.5f, PhysicsCombine::Multiply, 0.8f,
                                                        PhysicsCombine::Average, 0.4f},
                                           FrictionCase{"MaximumWinsOverAll", 0.2f, PhysicsCombine::Maximum,
                                                        0.6f, PhysicsCombine::Minimum, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

class PhysicsBounceTest : public ::testing::TestWithParam<float>
{
};

TEST_P(PhysicsBounceTest, ABouncyBallComesBackUpByTheSquareOfItsBounciness)
{
    const float drop = GetParam();
    PhysicsScene scene;
    BoxCollider& floor =
        scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f));
    floor.material.bounciness = 0.0f;
    SphereCollider* sphere = nullptr;
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f, 0.5f + drop, 0.0f), &sphere);
    sphere->material.bounciness = 0.8f;
    // With Average the pair would bounce at 0.4 and return only 0.16 of the drop; Maximum keeps
    // the ball's 0.8, and 0.8² = 0.64.
    sphere->material.bounceCombine = PhysicsCombine::Maximum; // wins over the floor's Average

    float highest = 0.0f;
    bool rising = false;
    for (int frame = 0; frame < 120; ++frame)
    {
        scene.Step();
        // Latches on the first clear upward motion. Without it the starting height would count as
        // the highest point. Later bounces are lower, so the maximum is the top of the first one.
        rising = rising || ball.velocity().y > 0.1f;
        if (rising)
        {
            highest = std::max(highest, ball.position().y - 0.5f);
        }
    }
    // Bullet's push out of the floor adds a little: within -30 % to +60 % of e² h.
    const float expected = 0.64f * drop;
    EXPECT_GT(highest, 0.7f * expected);
    EXPECT_LT(highest, 1.6f * expected);
}

INSTANTIATE_TEST_SUITE_P(Drops, PhysicsBounceTest, ::testing::Values(0.2f, 0.5f, 2.0f));

TEST(PhysicsLayerTest, IgnoredLayerPairsNeitherCollideNorTrigger)
{
    PhysicsScene scene;
    // Set before the first step, so the two layers are a forbidden pair from the moment the bodies
    // fall.
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8)) << "the matrix is symmetric";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 10));

    BoxCollider& ignoredFloor =
        scene.StaticBox("IgnoredFloor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(3.0f, 1.0f, 3.0f));
    ignoredFloor.gameObject().SetLayer(9);
    BoxCollider& floor = scene.StaticBox("Floor", glm::vec3(5.0f, -0.5f, 0.0f), glm::vec3(3.0f, 1.0f, 3.0f));
    floor.gameObject().SetLayer(10);
    BoxCollider& zone = scene.StaticBox("Zone", glm::vec3(0.0f, 2.5f, 0.0f), glm::vec3(2.0f, 1.0f, 2.0f));
    zone.isTrigger = true;
    zone.gameObject().SetLayer(9);
    auto* zoneLog = zone.gameObject().AddComponent<PhysicsRecorder>();

    Rigidbody& falling = scene.Body<SphereCollider>("Falling", glm::vec3(0.0f, 4.5f, 0.0f));
    falling.gameObject().SetLayer(8);
    // The control: same layer as the other ball, but over a floor on layer 10, which still stops
    // it.
    Rigidbody& landing = scene.Body<SphereCollider>("Landing", glm::vec3(5.0f, 2.5f, 0.0f));
    landing.gameObject().SetLayer(8);

    scene.Step(90);
    EXPECT_LT(falling.position().y, -1.0f);
    EXPECT_NEAR(landing.position().y, 0.5f, 0.02f);
    // The log is not cleared afterwards, so being empty here means that the two events checked at
    // the end come from the second fall.
    EXPECT_TRUE(zoneLog->events.empty());

    Physics::IgnoreLayerCollision(8, 9, false);
    falling.transform().SetPosition(glm::vec3(0.0f, 4.5f, 0.0f));
    // Moving the object does not remove the speed gained in the first fall, so it is zeroed to
    // start the second one from rest.
    falling.SetVelocity(glm::vec3(0.0f));
    scene.Step(60);
    EXPECT_NEAR(falling.position().y, 0.5f, 0.02f) << "the pair collides again once allowed";
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Falling", "exit Falling"}));
}

TEST(PhysicsLayerTest, AnObjectChangingLayerLeavesThePairsItNoLongerHas)
{
    PhysicsScene scene;
    Physics::IgnoreLayerCollision(8, 9);
    BoxCollider& zone = scene.StaticBox("Zone", glm::vec3(0.0f), glm::vec3(2.0f));
    zone.isTrigger = true;
    zone.gameObject().SetLayer(9);
    auto* zoneLog = zone.gameObject().AddComponent<PhysicsRecorder>();
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f));
    ball.useGravity = false;
    scene.Step(2);
    // The ball stays inside the zone without gravity, so only the layer change can end the
    // overlap. Ending it has to produce the exit event.
    ball.gameObject().SetLayer(8);
    scene.Step(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Ball", "exit Ball"}));
}

} // namespace
