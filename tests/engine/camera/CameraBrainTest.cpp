/*
 * Checks, without drawing, how a CameraBrain picks the enabled virtual camera of highest priority
 * and places the real camera from it: blends, cuts, following, looking at a target and noise. The
 * fixture starts with camera A at the origin with priority 10, and the tests bring in a rival at
 * priority 20. A change shows only after a step of the world. Poses are then read from the real
 * camera, and switches from the list that the brain's notification fills.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "support/HeadlessWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
// At this step a blend of 0.5 s takes 30 frames, which the frame counts in the tests rely on.
constexpr float kFrame = 1.0f / 60.0f;

struct BrainFixture : ::testing::Test
{
    BrainFixture()
    {
        GameObject& main = world.runtime().CreateObject("Main Camera");
        main.SetTag("MainCamera");
        camera = main.AddComponent<Camera>();
        brain = main.AddComponent<CameraBrain>();
        // The callback writes into switches through this, so the subscription is a member declared
        // after that list and is destroyed before it.
        subscription = brain->onCameraActivated.Subscribe(
            [this](VirtualCamera* incoming, VirtualCamera* outgoing) {
                switches.push_back({incoming, outgoing});
            });
        a = &MakeCamera("A", 10, {0, 0, 0}, {0, 0, 0}, 40.0f);
    }

    // Makes an object with a virtual camera at the given pose. The angles are in degrees.
    VirtualCamera& MakeCamera(const char* name, int priority, glm::vec3 position, glm::vec3 euler, float fov)
    {
        GameObject& object = world.runtime().CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        auto* virtualCamera = object.AddComponent<VirtualCamera>();
        virtualCamera->priority = priority;
        virtualCamera->fieldOfView = fov;
        return *virtualCamera;
    }

    glm::vec3 position() const { return camera->transform().position(); }

    HeadlessWorld world{kFrame};
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    // Pairs of incoming and outgoing camera, in the order of the switches.
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> switches;
    Subscription subscription;
};
} // namespace

TEST_F(BrainFixture, AHigherPriorityGoesLiveAndTheCameraBlendsToItWithEaseInOut)
{
    world.Step();
    ASSERT_EQ(brain->activeVirtualCamera(), a);
    EXPECT_FALSE(brain->isBlending()) << "the first camera is taken at once";
    EXPECT_NEAR(glm::length(position()), 0.0f, 1e-5f);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, a);
    // The first switch has no camera to leave, so the outgoing one is null.
    EXPECT_EQ(switches[0].second, nullptr);

    // Differs from A in position, yaw and field of view, so that each of them can be seen
    // blending.
    VirtualCamera& b = MakeCamera("B", 20, {10, 0, 0}, {0, 90, 0}, 80.0f);
    world.Step(); // the switch frame counts as the blend's first
    EXPECT_EQ(brain->activeVirtualCamera(), &b);
    EXPECT_TRUE(brain->isBlending());
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[1].first, &b);
    EXPECT_EQ(switches[1].second, a);

    world.Step(7); // 0.133 s of 0.5: eased in, behind a linear blend
    // Eight frames are 0.133 s, or 0.267 of the blend. The sine ease turns that into 0.165, so x
    // is about 1.65 where a linear blend would be at 2.67.
    const float early = EaseEvaluate(Ease::InOutSine, 8 * kFrame / 0.5f);
    EXPECT_NEAR(position().x, 10.0f * early, 1e-3f);
    EXPECT_LT(position().x, 10.0f * 8 * kFrame / 0.5f);

    // Fifteen frames in all. The ease passes through one half here, so each value is the mean of
    // the two cameras: x 5, field of view (40 + 80) / 2 = 60, yaw 45.
    world.Step(7); // 0.25 s: half way
    EXPECT_NEAR(position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 45.0f, 0.05f);

    // Thirty frames in all, the full 0.5 s.
    world.Step(15);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(position().x, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
    world.Step(10);
    EXPECT_EQ(switches.size(), 2u) << "one notice per switch";

    // Back to A when B is disabled.
    b.SetEnabled(false);
    // B keeps its higher priority, but a disabled camera is not a candidate.
    world.Step();
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[2].first, a);
    EXPECT_EQ(switches[2].second, &b);
}

TEST_F(BrainFixture, ABlendOfZeroCutsAndSoDoesEveryBlendNobodySees)
{
    // The first pass cuts because the blend time is 0, the second because nothing is presented
    // although the blend time is 0.5.
    for (const bool hidden : {false, true})
    {
        SCOPED_TRACE(hidden ? "unseen, blending" : "zero blend");
        brain->defaultBlend = hidden ? 0.5f : 0.0f;
        world.runtime().SetPresentationHidden(hidden);
        // A has to be live before B appears. A first camera is taken at once in any case and would
        // say nothing about blends.
        world.Step();
        VirtualCamera& b = MakeCamera("B", 20, {10, 2, 0}, {0, 0, 0}, 50.0f);
        world.Step();
        EXPECT_FALSE(brain->isBlending());
        EXPECT_NEAR(position().x, 10.0f, 1e-5f);
        EXPECT_NEAR(position().y, 2.0f, 1e-5f);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
        EXPECT_EQ(switches.back().first, &b) << "the switch is still announced";
        world.runtime().Destroy(b.gameObject());
        // Brings A back as the live camera, so the next pass starts from the same state.
        world.Step(2);
    }
    world.runtime().SetPresentationHidden(false);
}

TEST_F(BrainFixture, AFollowingCameraKeepsItsOffsetAndALookAtCameraFacesItsTarget)
{
    // With cuts, one step is enough to see the final position.
    brain->defaultBlend = 0.0f;
    GameObject& disc = world.runtime().CreateObject("Disc");
    disc.transform().SetPosition({0, 0, 1});
    VirtualCamera& shot = MakeCamera("Shot", 20, {0, 6, -4}, {35, 0, 0}, 60.0f);
    shot.follow = disc.ref();
    world.Step();
    // The first frame leaves the camera at the shot's own pose and fixes the offset from the
    // target: (0, 6, -4) - (0, 0, 1) = (0, 6, -5).
    EXPECT_NEAR(glm::length(position() - glm::vec3(0, 6, -4)), 0.0f, 1e-5f);

    disc.transform().SetPosition({3, 0, 11});
    world.Step();
    // (3, 0, 11) + (0, 6, -5) = (3, 6, 6).
    EXPECT_NEAR(glm::length(position() - glm::vec3(3, 6, 6)), 0.0f, 1e-4f) << "the offset it had when taken";
    EXPECT_NEAR(glm::length(shot.transform().position() - glm::vec3(0, 6, -4)), 0.0f, 1e-5f)
        << "the virtual camera itself stays where the designer put it";

    // Set by hand, this replaces the measured offset: (3, 0, 11) + (1, 2, 3) = (4, 2, 14).
    shot.followOffset = {1, 2, 3};
    world.Step();
    EXPECT_NEAR(glm::length(position() - glm::vec3(4, 2, 14)), 0.0f, 1e-4f) << "a designed offset wins";

    shot.lookAt = disc.ref();
    world.Step();
    // Measured from where the real camera was placed, as the shot's own transform has not followed
    // the target. The limit on the dot product allows an error of about a quarter of a degree.
    const glm::vec3 toDisc = glm::normalize(disc.transform().position() - position());
    EXPECT_GT(glm::dot(camera->transform().forward(), toDisc), 0.99999f);

    // Back on A, which follows nothing: its own pose.
    shot.SetEnabled(false);
    world.Step();
    EXPECT_NEAR(glm::length(position()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(camera->transform().forward(), kForward), 1.0f, 1e-5f);
}

TEST_F(BrainFixture, TheLiveCamerasNoiseMovesTheCameraOnlyWhileItHasAmplitude)
{
    world.Step();
    auto* noise = a->gameObject().AddComponent<CameraNoise>();
    world.Step(5);
    EXPECT_EQ(position(), glm::vec3(0.0f)) << "a noise at rest moves nothing";

    noise->amplitudeGain = 2.0f;
    noise->frequencyGain = 3.0f;
    world.Step();
    // Sampled after the step, so that Time::time is the time of the frame just placed. A sits at
    // the origin, so the camera's whole position is the noise offset.
    const glm::vec3 expected = noise->Sample(Time::time);
    // A zero sample would let the next comparison pass without any shake.
    ASSERT_GT(glm::length(expected), 1e-4f);
    EXPECT_NEAR(glm::length(position() - expected), 0.0f, 1e-5f);
    EXPECT_EQ(brain->placementPosition(), glm::vec3(0.0f)) << "the shake is not part of the placement";

    noise->Rest();
    world.Step();
    // Exactly zero again: the offset is added afresh in each frame and does not build up in the
    // pose.
    EXPECT_EQ(position(), glm::vec3(0.0f));
}
