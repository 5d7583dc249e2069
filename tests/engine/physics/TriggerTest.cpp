/*
 * Checks which trigger events reach which objects. A zone, which is a 2-unit trigger cube, and in
 * most tests a weightless ball carry recorders that log events as strings such as "enter Zone";
 * the tests step the scene and compare the logs. They cover crossing a zone, leaving it by being
 * destroyed or switched off, coming back, acting from inside a callback, sleeping inside, and
 * which kinds of pair are reported. An event names the object that holds the other collider, so a
 * zone hears of BallShape and not of Ball.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::PhysicsRecorder;
using Corvel::Testing::PhysicsScene;

namespace
{
using Events = std::vector<std::string>;

// These pointers own nothing and must not be followed once the zone's object has been destroyed.
struct Zone
{
    GameObject* object = nullptr;
    BoxCollider* collider = nullptr;
    PhysicsRecorder* log = nullptr;
};

// The cube spans -1 to 1 on each axis. With kinematicBody it gets a Rigidbody that moves only when
// told to; without one it is a static collider.
Zone MakeZone(PhysicsScene& scene, bool kinematicBody)
{
    Zone zone;
    zone.object = &scene.Object("Zone", glm::vec3(0.0f));
    if (kinematicBody)
    {
        auto* rb = zone.object->AddComponent<Rigidbody>();
        rb->isKinematic = true;
    }
    zone.collider = zone.object->AddComponent<BoxCollider>();
    zone.collider->size = glm::vec3(2.0f);
    zone.collider->isTrigger = true;
    zone.log = zone.object->AddComponent<PhysicsRecorder>();
    return zone;
}

/// A weightless ball whose collider sits on a child, with recorders on both objects.
struct Ball
{
    Rigidbody* rb = nullptr;
    SphereCollider* collider = nullptr;
    PhysicsRecorder* log = nullptr;      ///< on the rigid body's object
    PhysicsRecorder* shapeLog = nullptr; ///< on the collider's object
};

Ball MakeBall(PhysicsScene& scene, const glm::vec3& position)
{
    Ball ball;
    GameObject& object = scene.Object("Ball", position);
    ball.rb = object.AddComponent<Rigidbody>();
    ball.rb->useGravity = false;
    // Placed at the body's own position so that the collider is centred on it. A separate object
    // lets the tests see that both the body's and the collider's object are notified.
    GameObject& shape = scene.Object("BallShape", position, &object);
    ball.collider = shape.AddComponent<SphereCollider>();
    ball.log = object.AddComponent<PhysicsRecorder>();
    ball.shapeLog = shape.AddComponent<PhysicsRecorder>();
    return ball;
}

class PhysicsTriggerTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(PhysicsTriggerTest, ABodyPassingThroughEntersAndExitsOnceOnEverySide)
{
    PhysicsScene scene;
    Zone zone = MakeZone(scene, GetParam());
    Ball ball = MakeBall(scene, glm::vec3(-4.0f, 0.0f, 0.0f));
    // With a radius of 0.5 the ball touches the zone while its centre is between -1.5 and 1.5. At
    // speed 4 it is at -2 after 30 frames, still outside, and at 4 after all 120.
    ball.rb->SetVelocity(glm::vec3(4.0f, 0.0f, 0.0f));

    scene.Step(30);
    EXPECT_EQ(zone.log->events, (Events{}));
    scene.Step(90);

    EXPECT_EQ(zone.log->events, (Events{"enter BallShape", "exit BallShape"}));
    EXPECT_EQ(ball.log->events, (Events{"enter Zone", "exit Zone"}));
    EXPECT_EQ(ball.shapeLog->events, (Events{"enter Zone", "exit Zone"}));
    EXPECT_GT(ball.rb->position().x, 2.0f) << "a trigger does not stop bodies";
}

INSTANTIATE_TEST_SUITE_P(StaticOrKinematicZone, PhysicsTriggerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KinematicZone" : "StaticZone"; });

// Ways for an overlap to end without the two shapes moving apart.
enum class Leave
{
    DestroyBody,
    DeactivateBody,
    DisableBodyCollider,
    DisableZoneCollider,
    DestroyZone,
};

struct LeaveCase
{
    const char* name;
    Leave leave;
    Events zoneEvents; ///< after leaving
    // Expected in the log on the body's object; not compared when that object was destroyed.
    Events ballEvents;
};

class PhysicsTriggerLeaveTest : public ::testing::TestWithParam<LeaveCase>
{
};

TEST_P(PhysicsTriggerLeaveTest, LeavingTheWorldWhileInsideGivesOneExit)
{
    const LeaveCase& c = GetParam();
    PhysicsScene scene;
    Zone zone = MakeZone(scene, false);
    Ball ball = MakeBall(scene, glm::vec3(0.0f));
    // The ball starts inside the zone, so it is entered without moving. Exactly one enter must be
    // logged before the switch, or the lists compared later would mean nothing.
    scene.Step(2);
    ASSERT_EQ(zone.log->events, (Events{"enter BallShape"}));

    GameObject& ballObject = ball.rb->gameObject();
    switch (c.leave)
    {
    case Leave::DestroyBody:
        scene.runtime().Destroy(ballObject);
        break;
    case Leave::DeactivateBody:
        ballObject.SetActive(false);
        break;
    case Leave::DisableBodyCollider:
        ball.collider->SetEnabled(false);
        break;
    case Leave::DisableZoneCollider:
        zone.collider->SetEnabled(false);
        break;
    case Leave::DestroyZone:
        scene.runtime().Destroy(*zone.object);
        break;
    }
    // Several frames, so that an exit repeated later would show up as an extra entry.
    scene.Step(5);

    // A destroyed side's recorder is gone with it.
    if (c.leave != Leave::DestroyZone)
    {
        EXPECT_EQ(zone.log->events, c.zoneEvents);
    }
    if (c.leave != Leave::DestroyBody)
    {
        EXPECT_EQ(ball.log->events, c.ballEvents);
    }
}

// A deactivated ball's own log lacks the exit, because its recorder went inactive together with
// the object. With only a collider disabled the recorder stays active and hears both events. The
// empty lists belong to destroyed sides.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsTriggerLeaveTest,
    ::testing::Values(LeaveCase{"DestroyBody", Leave::DestroyBody, {"enter BallShape", "exit BallShape"}, {}},
                      LeaveCase{"DeactivateBody",
                                Leave::DeactivateBody,
                                {"enter BallShape", "exit BallShape"},
                                {"enter Zone"}},
                      LeaveCase{"DisableBodyCollider",
                                Leave::DisableBodyCollider,
                                {"enter BallShape", "exit BallShape"},
                                {"enter Zone", "exit Zone"}},
                      LeaveCase{"DisableZoneCollider",
                                Leave::DisableZoneCollider,
                                {"enter BallShape", "exit BallShape"},
                                {"enter Zone", "exit Zone"}},
                      LeaveCase{"DestroyZone", Leave::DestroyZone, {}, {"enter Zone", "exit Zone"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTriggerReturnTest, ABodyBackInTheWorldEntersAgain)
{
    PhysicsScene scene;
    Zone zone = MakeZone(scene, false);
    Ball ball = MakeBall(scene, glm::vec3(0.0f));
    scene.Step(2);
    // The frames after this let the exit come through before the body returns. It comes back in
    // the same place, so the second enter is due to the activation and not to movement.
    ball.rb->gameObject().SetActive(false);
    scene.Step(2);
    ball.rb->gameObject().SetActive(true);
    scene.Step(2);
    EXPECT_EQ(zone.log->events, (Events{"enter BallShape", "exit BallShape", "enter BallShape"}));
}

TEST(PhysicsTriggerCallbackTest, ACallbackThatSwitchesTheBodyOffGetsItsExitRightAfter)
{
    PhysicsScene scene;
    Zone zone = MakeZone(scene, false);
    // Runs while the enter is being delivered. The collider passed in sits on the child, so the
    // lambda goes through its attached body to switch off the parent, and the child with it.
    zone.log->onTriggerEnter = [](Collider& other)
    { other.attachedRigidbody()->gameObject().SetActive(false); };
    Ball ball = MakeBall(scene, glm::vec3(-2.0f, 0.0f, 0.0f));
    ball.rb->SetVelocity(glm::vec3(6.0f, 0.0f, 0.0f));

    // From -2 at speed 6 the ball reaches the zone at -1.5 after about 5 frames, far below the
    // limit of 60. Stepping stops at the first frame that logged something, so the exit must
    // already be there.
    ASSERT_TRUE(scene.world().StepUntil([&] { return !zone.log->events.empty(); }, 60));
    EXPECT_EQ(zone.log->events, (Events{"enter BallShape", "exit BallShape"}))
        << "both in the frame of the enter";
    scene.Step(10);
    EXPECT_EQ(zone.log->events.size(), 2u);
}

TEST(PhysicsTriggerCallbackTest, ACallbackMayDestroyTheBody)
{
    PhysicsScene scene;
    Zone zone = MakeZone(scene, false);
    // Asks for the body's destruction in the middle of the delivery, so the physics must still be
    // able to report the exit for a body on its way out.
    zone.log->onTriggerEnter = [](Collider& other)
    { other.runtime().Destroy(other.attachedRigidbody()->gameObject()); };
    Ball ball = MakeBall(scene, glm::vec3(-2.0f, 0.0f, 0.0f));
    ball.rb->SetVelocity(glm::vec3(6.0f, 0.0f, 0.0f));

    // Left alone, the ball would be at x = 1 after 30 frames and still touching the zone, which it
    // leaves at 1.5. The exit can therefore only come from its destruction.
    scene.Step(30);
    EXPECT_EQ(zone.log->events, (Events{"enter BallShape", "exit BallShape"}));
    EXPECT_EQ(scene.runtime().FindObject("Ball"), nullptr);
}

TEST(PhysicsTriggerRestTest, ADiscAsleepInsideAZoneStaysInside)
{
    PhysicsScene scene;
    scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f));
    // The zone reaches down to y = -1 and overlaps the floor too; the checks below count only the
    // disc's events.
    Zone zone = MakeZone(scene, true);
    Rigidbody& disc = scene.Disc("Disc", glm::vec3(0.0f));

    // Five seconds, long enough for the disc to fall asleep. A sleeping body must not be taken for
    // one that has left.
    scene.Step(300);

    EXPECT_TRUE(disc.IsSleeping()) << "a disc at rest sleeps after a while";
    EXPECT_EQ(zone.log->Count("enter DiscCollider"), 1);
    EXPECT_EQ(zone.log->Count("exit DiscCollider"), 0);
    EXPECT_EQ(zone.log->Count("hit DiscCollider"), 0) << "triggers have no contacts";
}

} // namespace

namespace
{

TEST(PhysicsTriggerFollowTest, ATriggerOnAMovingBodyTravelsWithIt)
{
    PhysicsScene scene;
    Zone key = MakeZone(scene, false);
    Ball ball = MakeBall(scene, glm::vec3(-6.0f, 0.0f, 0.0f));
    // A second collider under the same Rigidbody: a trigger of radius 2 around the solid ball of
    // radius 0.5. As a child of the body's object it travels with it.
    GameObject& sensor = scene.Object("Sensor", glm::vec3(-6.0f, 0.0f, 0.0f), &ball.rb->gameObject());
    sensor.SetTag("Player");
    auto* sensorShape = sensor.AddComponent<SphereCollider>();
    sensorShape->radius = 2.0f;
    sensorShape->isTrigger = true;
    ball.rb->SetVelocity(glm::vec3(6.0f, 0.0f, 0.0f));

    // The sensor touches the zone when the body is at -3, after 30 frames, and the ball at -1.5,
    // after 45. Frame 40 falls between the two.
    scene.Step(40); // the sensor reaches the key before the ball does
    EXPECT_EQ(key.log->events, (Events{"enter Sensor"}));
    scene.Step(20);
    EXPECT_EQ(key.log->events, (Events{"enter Sensor", "enter BallShape"}));
    // The ball leaves at x = 1.5 after 75 frames and the sensor at 3 after 90, so both are out by
    // frame 120.
    scene.Step(60);
    EXPECT_EQ(key.log->Count("exit Sensor"), 1);
    EXPECT_EQ(key.log->Count("exit BallShape"), 1);
    EXPECT_EQ(ball.log->Count("enter Zone"), 2) << "the body's object hears both of its colliders";
}

} // namespace

namespace
{

/// What sweeps across a 2-unit zone at the origin, from x = -4 to x = 4 in two seconds.
enum class Sweep
{
    KinematicBodyThroughStaticZone,
    KinematicZoneOverStaticBox,
    KinematicZoneOverKinematicBody,
    KinematicZoneOverRestingBall,
};

struct SweepCase
{
    const char* name;
    Sweep sweep;
    Events zoneEvents;
};

class PhysicsTriggerPairTest : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P(PhysicsTriggerPairTest, OnlyABodyTheSimulationMovesEntersATrigger)
{
    const SweepCase& c = GetParam();
    PhysicsScene scene;
    const bool zoneMoves = c.sweep != Sweep::KinematicBodyThroughStaticZone;
    const glm::vec3 from(-4.0f, 0.0f, 0.0f);
    Zone zone = MakeZone(scene, zoneMoves);
    // Set in every case, as the loop below requires: to the zone's body when the zone moves,
    // otherwise to the kinematic box made in the switch.
    Rigidbody* mover = nullptr;
    if (zoneMoves)
    {
        // MakeZone puts the zone at the origin, right on its target. Moving it before the first
        // step keeps that overlap from being simulated.
        zone.object->transform().SetPosition(from);
        mover = zone.object->GetComponent<Rigidbody>();
    }
    switch (c.sweep)
    {
    case Sweep::KinematicBodyThroughStaticZone:
    case Sweep::KinematicZoneOverKinematicBody:
    {
        Rigidbody& body = scene.Body<BoxCollider>("Box", zoneMoves ? glm::vec3(0.0f) : from);
        body.isKinematic = true;
        if (!zoneMoves)
        {
            mover = &body;
        }
        break;
    }
    case Sweep::KinematicZoneOverStaticBox:
        scene.StaticBox("Box", glm::vec3(0.0f), glm::vec3(1.0f));
        break;
    case Sweep::KinematicZoneOverRestingBall:
        MakeBall(scene, glm::vec3(0.0f));
        break;
    }
    // The positions run from -4 to 4 in steps of 8/120, about 0.067, with frame 60 at the origin.
    // Such small steps cannot jump over the target, so an empty log means the pair is not
    // reported.
    for (int frame = 0; frame <= 120; ++frame)
    {
        mover->MovePosition(from + glm::vec3(8.0f * static_cast<float>(frame) / 120.0f, 0.0f, 0.0f));
        scene.Step();
    }
    EXPECT_EQ(zone.log->events, c.zoneEvents);
}

// Only the last row contains a dynamic body, the ball. The other pairs are made of static and
// kinematic sides alone and stay silent although they overlap.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, PhysicsTriggerPairTest,
    ::testing::Values(SweepCase{"KinematicBodyThroughStaticZone", Sweep::KinematicBodyThroughStaticZone, {}},
                      SweepCase{"KinematicZoneOverStaticBox", Sweep::KinematicZoneOverStaticBox, {}},
                      SweepCase{"KinematicZoneOverKinematicBody", Sweep::KinematicZoneOverKinematicBody, {}},
                      SweepCase{"KinematicZoneOverRestingBall",
                                Sweep::KinematicZoneOverRestingBall,
                                {"enter BallShape", "exit BallShape"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
