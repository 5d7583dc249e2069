/*
 * Steps small scene components through a headless world at a fixed frame time and reads the result
 * from transforms, callbacks or child lists. The cases cover a repeating slide, facing the camera,
 * relaying clip events to callbacks, announcing a destroyed object, and spawners that leave the
 * running game unchanged. Time moves on just through the world's steps, so the expected moments
 * can be worked out from the durations set in the test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/presentation/AnimationEvent.h"
#include "game/presentation/AutoMoveObject.h"
#include "game/presentation/LookAt.h"
#include "game/presentation/OnDestroyEvent.h"
#include "game/presentation/SquareSpawner.h"
#include "game/presentation/VolumeSpawner.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(AutoMoveObject, JumpsBackAndSlidesAgainAndRestartsFromTheFirstPoseAfterTheDelay)
{
    HeadlessWorld world{kFrame};
    GameObject& mover = world.runtime().CreateObject("Mover");
    GameObject& ball = world.runtime().CreateObject("Ball", &mover);
    // Inactive during the setup, so the component comes alive in SetActive(true) with its times,
    // target and poses filled in.
    mover.SetActive(false);
    auto* move = mover.AddComponent<AutoMoveObject>();
    move->m_delay = 0.5f;
    move->m_pause = 0.25f;
    move->m_duration = 0.5f;
    move->m_target = ball.ref();
    move->m_localPoses = {{0, 0, 0}, {1, 0, 0}};
    // Off the path, so that the jump to the first pose can be seen.
    ball.transform().SetLocalPosition({5, 5, 5});
    mover.SetActive(true);
    const auto x = [&] { return ball.transform().localPosition().x; };

    EXPECT_EQ(ball.transform().localPosition(), glm::vec3(0.0f)) << "placed on the first pose at once";
    world.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(x(), 0.0f) << "waiting m_delay";
    world.StepSeconds(0.35); // 0.75 s: half way through the linear slide
    EXPECT_NEAR(x(), 0.5f, 0.05f);
    world.StepSeconds(0.3); // 1.05 s: slid, jumped back, waiting m_pause
    EXPECT_FLOAT_EQ(x(), 0.0f);
    // The second slide began at 0.5 + 0.5 + 0.25 = 1.25 s.
    world.StepSeconds(0.45); // 1.5 s: a quarter second into the second slide
    EXPECT_NEAR(x(), 0.5f, 0.05f);

    move->SetEnabled(false);
    const float paused = x();
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(x(), paused) << "disabled, the slide waits";

    move->SetEnabled(true);
    EXPECT_FLOAT_EQ(x(), 0.0f) << "enabled again: back to the first pose";
    // With m_pause in place of m_delay the slide would have run for 0.15 s by the end of this
    // step, and x would be 0.3.
    world.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(x(), 0.0f) << "and m_delay again, not m_pause";
    world.StepSeconds(0.35);
    EXPECT_NEAR(x(), 0.5f, 0.05f);
}

TEST(LookAt, TurnsToTheMainCameraFoundOnTheFirstFrame)
{
    // The object tagged MainCamera has to be faced with and without a Camera component on it.
    for (const bool withCamera : {true, false})
    {
        SCOPED_TRACE(withCamera);
        HeadlessWorld world{kFrame};
        GameObject& camera = world.runtime().CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        if (withCamera)
        {
            camera.AddComponent<Camera>();
        }
        camera.transform().SetPosition({3, 4, -5});
        GameObject& label = world.runtime().CreateObject("Label");
        label.transform().SetPosition({0, 1, 2});
        label.AddComponent<LookAt>();
        world.Step();
        // From the label at (0, 1, 2) to the camera at (3, 4, -5) is (3, 3, -7); a dot product
        // above 0.9999 allows less than one degree of error.
        EXPECT_GT(glm::dot(label.transform().forward(), glm::normalize(glm::vec3(3, 3, -7))), 0.9999f);
        camera.transform().SetPosition({-6, 1, 2});
        world.Step();
        EXPECT_GT(glm::dot(label.transform().forward(), glm::vec3(-1, 0, 0)), 0.9999f) << "every frame";
    }
}

TEST(AnimationEvent, AClipsTriggerBoundEventRunsTheCallbacksOfItsList)
{
    HeadlessWorld world{kFrame};
    GameObject& figure = world.runtime().CreateObject("Figure");
    auto* animator = figure.AddComponent<Animator>();
    animator->controller.states.push_back({"Wave", "Wave", true, 1.0f});
    AnimationClip wave;
    wave.name = "Wave";
    wave.length = 1.0f;
    // The last value picks the callback list: list 1 at 0.25 s and list 0 at 0.75 s, so the
    // expected order 1, 0 differs from the order of subscribing.
    wave.events = {{0.25f, "TriggerBoundEvent", 1}, {0.5f, "Footstep", 0}, {0.75f, "TriggerBoundEvent", 0}};
    animator->controller.clips.push_back(wave);
    auto* relay = figure.AddComponent<AnimationEvent>();
    // Declared before the subscriptions, so it outlives the lambdas that write to it.
    std::vector<int> calls;
    Subscription first = relay->boundEvent(0).Subscribe([&] { calls.push_back(0); });
    Subscription second = relay->boundEvent(1).Subscribe([&] { calls.push_back(1); });

    world.StepSeconds(1.0);
    EXPECT_EQ(calls, (std::vector<int>{1, 0})) << "in clip order; other functions are not relayed";
    relay->TriggerBoundEvent(5); // no such list: logged, nothing runs
    relay->TriggerBoundEvent(-1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(OnDestroyEvent, RaisesWithItsObjectWhenDestroyed)
{
    HeadlessWorld world{kFrame};
    GameObject& doomed = world.runtime().CreateObject("Doomed");
    auto* relay = doomed.AddComponent<OnDestroyEvent>();
    std::vector<std::string> gone;
    // The handler reads the name, so the object must still be intact when the event is raised.
    Subscription listener =
        relay->onDestroy.Subscribe([&](GameObject& object) { gone.push_back(object.name()); });
    world.Step();
    EXPECT_TRUE(gone.empty());
    world.runtime().Destroy(doomed);
    EXPECT_TRUE(gone.empty()) << "destruction is at the end of the frame";
    world.Step();
    EXPECT_EQ(gone, std::vector<std::string>{"Doomed"});
}

TEST(Spawners, KeepTheirSettingsAndSpawnNothingInTheGame)
{
    HeadlessWorld world{kFrame};
    GameObject& volumeObject = world.runtime().CreateObject("Filler");
    auto* volume = volumeObject.AddComponent<VolumeSpawner>();
    EXPECT_EQ(volume->m_parentTransform.get(), &volumeObject) << "the parent defaults to its own object";
    EXPECT_FLOAT_EQ(volume->m_capsuleHeight, 2.0f);
    EXPECT_FLOAT_EQ(volume->m_capsuleRadius, 4.5f);
    EXPECT_FLOAT_EQ(volume->m_fillingObjectRadius, 0.2f);
    GameObject& squareObject = world.runtime().CreateObject("Grid");
    auto* square = squareObject.AddComponent<SquareSpawner>();
    square->m_count = 4;
    volume->Spawn();
    square->Spawn();
    world.Step();
    // The volume spawner's parent is its own object, so anything it made would appear among these
    // children.
    EXPECT_TRUE(volumeObject.children().empty());
    EXPECT_TRUE(squareObject.children().empty());
}
