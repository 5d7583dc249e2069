/*
 * Checks how a Rigidbody moves, one small scene at a time: gravity, drag and forces against
 * closed-form results, then teleports, frozen axes, kinematic pushing, rescaled and compound
 * colliders, and a physics world created after its bodies. The tests build objects, set the body
 * up, step whole frames and compare the state reached with a calculated one. Sixty frames count as
 * one second, so expected values are plain speeds and distances. Mover and Pusher act from inside
 * the frame loop, which a test cannot do between its calls to Step.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "support/PhysicsScene.h"

using namespace Corvel;
using Corvel::Testing::PhysicsScene;

namespace
{

/// Moves its object at a constant velocity: through the body (MovePosition, per fixed step) or
/// through the transform (per frame, as a tween would).
class Mover : public Component
{
    CORVEL_COMPONENT(Mover)
public:
    glm::vec3 velocity{0.0f};
    bool throughBody = true;
    // Compared with Time::time or Time::fixedTime directly, so it is the moment at which the
    // motion ends and not a length. To move for three more seconds, set it to Time::time + 3.
    float duration = 1e9f;

protected:
    void FixedUpdate() override
    {
        if (throughBody && Time::fixedTime <= duration)
        {
            // A Rigidbody must sit on the same object, as the pointer is used without a check. The
            // target is worked out from the body's present position in each step, so the steps add
            // up: at velocity 1 and a fixed step of 1/60, 60 steps cover one unit.
            auto* rb = GetComponent<Rigidbody>();
            rb->MovePosition(rb->position() + velocity * Time::fixedDeltaTime);
        }
    }
    void Update() override
    {
        if (!throughBody && Time::time <= duration)
        {
            // Update runs per frame, so the distance comes from deltaTime and not from the fixed
            // step. The body is not told; it has to follow its transform.
            transform().SetPosition(transform().position() + velocity * Time::deltaTime);
        }
    }
};

// Must equal the fixed step the drag test runs with, because the expected factor is built from it
// and that test leaves Time::fixedDeltaTime alone.
constexpr float kH = 1.0f / 60.0f;

struct FallCase
{
    const char* name;
    float fixedDeltaTime;
    glm::vec3 gravity;
    bool useGravity;
};

class PhysicsGravityTest : public ::testing::TestWithParam<FallCase>
{
};

TEST_P(PhysicsGravityTest, AFreeBodyFallsByTheFixedStepsOfOneSecond)
{
    const FallCase& c = GetParam();
    PhysicsScene scene;
    // Set before the first step so that the whole fall uses it. At 1/30 the 60 frames hold 30
    // fixed steps instead of 60, but still cover one second, so the final speed must be the same.
    Time::fixedDeltaTime = c.fixedDeltaTime;
    Physics::SetGravity(c.gravity);
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f, 100.0f, 0.0f));
    ball.useGravity = c.useGravity;

    scene.Step(60);

    const glm::vec3 g = c.useGravity ? c.gravity : glm::vec3(0.0f);
    EXPECT_NEAR(ball.velocity().y, g.y, 1e-3f);
    // Semi-implicit Euler over n equal internal steps of dt: the drop is g dt² n (n + 1) / 2.
    const float n = scene.physics().subSteps() / c.fixedDeltaTime;
    // The length of one internal step, n of which fill the second. With g = -5 and n = 240, for
    // example, the drop is 5 * 241 / 480 = 2.51, slightly more than the 2.5 of the exact parabola,
    // because each step moves at the speed it has just gained.
    const float dt = 1.0f / n;
    EXPECT_NEAR(ball.position().y, 100.0f + g.y * dt * dt * n * (n + 1.0f) / 2.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsGravityTest,
                         ::testing::Values(FallCase{"Default", 1.0f / 60.0f, kDefaultGravity, true},
                                           FallCase{"HalfRateSteps", 1.0f / 30.0f, kDefaultGravity, true},
                                           FallCase{"OwnGravity", 1.0f / 60.0f, glm::vec3(0.0f, -5.0f, 0.0f),
                                                    true},
                                           FallCase{"GravityOff", 1.0f / 60.0f, kDefaultGravity, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class PhysicsDragTest : public ::testing::TestWithParam<float>
{
};

TEST_P(PhysicsDragTest, DragScalesVelocityByOneMinusKhEveryFixedStep)
{
    const float k = GetParam();
    PhysicsScene scene;
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f));
    ball.useGravity = false;
    ball.drag = k;
    ball.angularDrag = k;
    const glm::vec3 v0(10.0f, 0.0f, 4.0f);
    const glm::vec3 w0(0.0f, 5.0f, 0.0f);
    ball.SetVelocity(v0);
    ball.SetAngularVelocity(w0);

    const int n = 30;
    scene.Step(n);

    // For k = 3 each step keeps 1 - 3/60 = 0.95 of the speed, and 0.95 to the power 30 is about
    // 0.215, so x falls from 10 to about 2.15. The clamp matters for k = 100, where 1 - 100/60 is
    // negative: the body must stop, not reverse.
    const float factor = std::pow(std::max(0.0f, 1.0f - k * kH), static_cast<float>(n));
    EXPECT_NEAR(ball.velocity().x, v0.x * factor, 1e-4f * v0.x);
    EXPECT_NEAR(ball.velocity().z, v0.z * factor, 1e-4f * v0.x);
    EXPECT_NEAR(ball.angularVelocity().y, w0.y * factor, 1e-4f * w0.y);
}

INSTANTIATE_TEST_SUITE_P(Drags, PhysicsDragTest, ::testing::Values(0.0f, 0.5f, 3.0f, 10.0f, 100.0f));

struct ForceCase
{
    const char* name;
    ForceMode mode;
    // True for the modes that act over time and need a push in every fixed step, false for those
    // whose whole effect comes from one call.
    bool everyStep;
    float expectedSpeed; ///< after one second, mass 2, value 4
};

class PhysicsForceTest : public ::testing::TestWithParam<ForceCase>
{
};

// Repeats the same push of 4 along x in every fixed step, so that a continuous mode can build up
// speed. The object must already carry a Rigidbody.
class Pusher : public Component
{
    CORVEL_COMPONENT(Pusher)
public:
    ForceMode mode = ForceMode::Force;
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(glm::vec3(4.0f, 0.0f, 0.0f), mode); }
};

TEST_P(PhysicsForceTest, ForceModesFollowTheirUnits)
{
    const ForceCase& c = GetParam();
    PhysicsScene scene;
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f));
    ball.useGravity = false;
    ball.mass = 2.0f;
    scene.Step();
    if (c.everyStep)
    {
        ball.gameObject().AddComponent<Pusher>()->mode = c.mode;
        // The 61 frames give 60 pushes. In Force mode each one adds 4 / 2 / 60 = 1/30 to the
        // speed, which makes 2 after a second.
        scene.Step(61); // the first frame starts the pusher
    }
    else
    {
        ball.AddForce(glm::vec3(4.0f, 0.0f, 0.0f), c.mode);
        EXPECT_NEAR(ball.velocity().x, c.expectedSpeed, 1e-4f) << "instant modes act at once";
        // The speed must still be the same a second later, so the single push is neither applied
        // again nor lost while stepping.
        scene.Step(60);
    }
    EXPECT_NEAR(ball.velocity().x, c.expectedSpeed, 1e-3f);
    EXPECT_NEAR(ball.velocity().y, 0.0f, 1e-6f);
}

// The mass of 2 counts only for Force and Impulse, which give 4 / 2 = 2. Acceleration and
// VelocityChange ignore it and give 4.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, true, 2.0f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, true, 4.0f},
                                           ForceCase{"Impulse", ForceMode::Impulse, false, 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, false,
                                                     4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRigidbodyTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity)
{
    PhysicsScene scene;
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f));
    ball.useGravity = false;
    ball.SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    scene.Step(10);
    // The ball has only reached about x = 0.17 by now. From 50 it goes on at speed 1 for a second
    // and ends at 51; a body that ignored its transform would end near 1.17.
    ball.transform().SetPosition(glm::vec3(50.0f, 3.0f, 0.0f));
    scene.Step(60);
    EXPECT_NEAR(ball.position().x, 51.0f, 1e-3f);
    EXPECT_NEAR(ball.position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(ball.velocity().x, 1.0f, 1e-5f);
}

TEST(PhysicsRigidbodyTest, FrozenAxesNeitherMoveNorTurn)
{
    PhysicsScene scene;
    Rigidbody& ball = scene.Body<SphereCollider>("Ball", glm::vec3(0.0f, 5.0f, 0.0f));
    // Gravity stays on here, so the frozen y axis is what holds the ball at height 5, while x
    // stays free and covers one unit in the second.
    ball.freezePosition = glm::bvec3(false, true, false);
    ball.freezeRotation = glm::bvec3(true, true, true);
    ball.SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    // Without the frozen rotation this impulse would start a spin, so the angular velocity checked
    // below must remain zero.
    ball.AddTorque(glm::vec3(0.0f, 3.0f, 0.0f), ForceMode::Impulse);
    scene.Step(60);
    EXPECT_NEAR(ball.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(ball.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(glm::length(ball.angularVelocity()), 0.0f, 1e-6f);
}

struct PushCase
{
    const char* name;
    bool disc;
    bool throughBody;
};

class PhysicsKinematicPushTest : public ::testing::TestWithParam<PushCase>
{
};

TEST_P(PhysicsKinematicPushTest, AMovingPlatformPushesARestingBody)
{
    const PushCase& c = GetParam();
    PhysicsScene scene;
    scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    Rigidbody* pushed = nullptr;
    if (c.disc)
    {
        pushed = &scene.Disc("Disc", glm::vec3(0.0f));
    }
    else
    {
        pushed = &scene.Body<BoxCollider>("Box", glm::vec3(0.0f, 0.5f, 0.0f));
    }
    // The platform's bottom is at 0.02, clear of the floor but below the top of the disc, which is
    // 0.15 thick. Its front face starts at x = -1, half a unit short of the resting body.
    GameObject& platform = scene.Object("Platform", glm::vec3(-1.5f, 0.52f, 0.0f));
    auto* platformBody = platform.AddComponent<Rigidbody>();
    platformBody->isKinematic = true;
    platform.AddComponent<BoxCollider>();
    auto* mover = platform.AddComponent<Mover>();
    // The mover's velocity is still zero, so these frames only let the body settle before its
    // start position is taken.
    scene.Step(30);
    const float restX = pushed->position().x;

    mover->velocity = glm::vec3(1.0f, 0.0f, 0.0f);
    mover->throughBody = c.throughBody;
    // Three seconds at speed 1 take the platform from -1.5 to 1.5, and the 180 frames below cover
    // just that time.
    mover->duration = Time::time + 3.0;
    scene.Step(180);

    EXPECT_NEAR(platform.transform().position().x, 1.5f, 0.05f) << "the platform went where it was sent";
    EXPECT_GT(pushed->position().x, restX + 2.0f) << "the body was pushed along";
    // The platform's front face ends at 1.5 + 0.5 = 2, so a body reaching half a unit from its
    // centre should be at 2.5 or beyond. The limit of 2.4 leaves room for a slight overlap.
    EXPECT_GT(pushed->position().x, platform.transform().position().x + 0.9f) << "in front of the platform";
    EXPECT_LT(std::abs(pushed->position().z), 0.05f);
    scene.Step(120);
    EXPECT_LT(glm::length(pushed->velocity()), 0.05f) << "it stops once the platform stops";
}

INSTANTIATE_TEST_SUITE_P(Movers, PhysicsKinematicPushTest,
                         ::testing::Values(PushCase{"BoxByMovePosition", false, true},
                                           PushCase{"DiscByMovePosition", true, true},
                                           PushCase{"DiscByTransform", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRigidbodyTest, AKinematicDiscLetGoStartsWithExactlyItsImpulse)
{
    PhysicsScene scene;
    scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    Rigidbody& disc = scene.Disc("Disc", glm::vec3(0.0f));
    disc.isKinematic = true;
    auto* pull = disc.gameObject().AddComponent<Mover>();
    pull->velocity = glm::vec3(0.0f, 0.0f, -2.0f); // pulled back like a slingshot
    scene.Step(20);
    ASSERT_LT(disc.position().z, -0.5f);

    // The mover goes off before the body turns dynamic; otherwise it would keep calling
    // MovePosition and pull against the launch.
    pull->SetEnabled(false);
    disc.isKinematic = false;
    // No step runs between the switch to dynamic and the checks, so the impulse has to act within
    // this call. Speed left over from the pull would show as 3 - 2 = 1.
    disc.AddForce(glm::vec3(0.0f, 0.0f, 3.0f), ForceMode::Impulse);
    EXPECT_NEAR(disc.velocity().z, 3.0f, 1e-5f) << "no pull-back speed is left over";
    EXPECT_NEAR(disc.velocity().x, 0.0f, 1e-6f);
    EXPECT_EQ(disc.angularVelocity(), glm::vec3(0.0f)) << "a central impulse gives no spin";
    const float start = disc.position().z;
    scene.Step(10);
    EXPECT_GT(disc.position().z, start + 0.3f);
    EXPECT_NEAR(disc.position().x, 0.0f, 0.01f) << "it goes straight";
}

TEST(PhysicsRigidbodyTest, ColliderScaleChangesReshapeTheBody)
{
    PhysicsScene scene;
    scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    Rigidbody& disc = scene.Disc("Disc", glm::vec3(0.0f));
    // The collider sits on a child, so the scale set on the parent below has to reach a shape on
    // another object.
    auto* shape = disc.gameObject().children().front()->GetComponent<CylinderCollider>();
    scene.Step(60);
    EXPECT_NEAR(shape->bounds().first.y, 0.0f, 0.01f) << "the disc rests on its face";

    disc.transform().SetLocalScale(glm::vec3(1.6f));
    scene.Step(60);
    const auto [low, high] = shape->bounds();
    EXPECT_NEAR(low.y, 0.0f, 0.01f) << "the grown disc rests on its grown face";
    EXPECT_NEAR(high.x - low.x, 1.6f, 1e-3f);
    RaycastHit hit;
    // At x = 0.7 the ray passes outside the original radius of 0.5 and inside the grown one of
    // 0.8. A collider that had kept its old shape would be missed and the floor hit instead.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.7f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 10.0f));
    EXPECT_EQ(hit.collider, shape) << "beyond the old radius, within the new one";
    EXPECT_NEAR(hit.point.y, 0.15f * 1.6f, 0.01f);

    // Zero scale leaves a shape without volume, where a division by size or mass could produce
    // NaN. The position would then no longer be finite.
    disc.transform().SetLocalScale(glm::vec3(0.0f));
    scene.Step(60);
    EXPECT_TRUE(std::isfinite(disc.position().y)) << "a disc shrunk to nothing stays well-behaved";
}

TEST(PhysicsRigidbodyTest, SeveralCollidersMakeOneBodyWithTheirCentreOfMass)
{
    PhysicsScene scene;
    scene.StaticBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    GameObject& body = scene.Object("Body", glm::vec3(0.0f, 0.55f, 0.0f));
    auto* rb = body.AddComponent<Rigidbody>();
    GameObject& small = scene.Object("Small", glm::vec3(-1.0f, 0.55f, 0.0f), &body);
    small.AddComponent<BoxCollider>();
    GameObject& large = scene.Object("Large", glm::vec3(1.0f, 0.55f, 0.0f), &body);
    // Twice the volume of the small box, so the centre of mass lies at (1 * -1 + 2 * 1) / 3 = 1/3.
    large.AddComponent<BoxCollider>()->size = glm::vec3(1.0f, 1.0f, 2.0f);
    scene.Step();
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f / 3.0f, 1e-3f) << "volume-weighted centroid";

    scene.Step(120);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    // A quaternion and its negative are the same rotation, so the dot product may come out near 1
    // or near -1; the absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(rb->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))), 0.999f) << "lands flat";
    EXPECT_NEAR(small.transform().position().x, -1.0f, 0.01f);
}

TEST(PhysicsRigidbodyTest, AWorldMadeLaterTakesInTheBodiesAlreadyAwake)
{
    // Used without PhysicsScene so that the floor, the ball and its velocity are in place before a
    // PhysicsWorld exists.
    Corvel::Testing::HeadlessWorld headless;
    GameObject& floor = headless.runtime().CreateObject("Floor");
    floor.transform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>()->size = glm::vec3(10.0f, 1.0f, 10.0f);
    GameObject& ball = headless.runtime().CreateObject("Ball");
    ball.transform().SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    auto* rb = ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    rb->SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    {
        // The braces limit the life of the physics world: it is destroyed at the closing one while
        // the objects live on, and the last two checks depend on that order.
        PhysicsWorld physics(headless.runtime());
        EXPECT_EQ(headless.runtime().SystemOrNull<PhysicsWorld>(), &physics);
        EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-6f) << "a velocity set before the world is kept";
        headless.Step(60);
        EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    }
    EXPECT_EQ(headless.runtime().SystemOrNull<PhysicsWorld>(), nullptr);
    EXPECT_EQ(rb->body(), nullptr) << "the world let go of its bodies";
}

} // namespace
