/*
 * Boots the whole game, puts a test camera live above the level's own, and checks how the shake
 * helper drives the noise on whichever virtual camera is live. A shake sets the noise's amplitude
 * and frequency, then fades or holds until its duration ends and the noise returns to rest. A
 * weaker request is ignored while a stronger shake plays, and a running shake moves along when the
 * live camera changes. The helper keeps one record per camera it has met and drops it when that
 * camera is destroyed. Camera changes take effect on a world step, so the tests step after
 * altering priorities.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "game/presentation/FXManager.h"
#include "game/presentation/OnDestroyEvent.h"
#include "game/presentation/ScreenShakeHelper.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
constexpr double kFrame = 1.0 / 60.0;
constexpr int kAboveTheLevel = 100; ///< above every camera the level makes live

/// The booted game with a virtual camera of our own made live over the level's.
struct ShakeFixture : ::testing::Test
{
    // The first steps let the booted game bring up the helper before Instance() is read. The last
    // one lets the new camera become live, so each test starts with the noise on ShakeCamA.
    ShakeFixture()
    {
        game.world().Step(2);
        helper = ScreenShakeHelper::Instance();
        first = &MakeCamera("ShakeCamA", kAboveTheLevel);
        game.world().Step();
    }

    VirtualCamera& MakeCamera(const std::string& name, int priority)
    {
        auto* camera = game.world().runtime().CreateObject(name).AddComponent<VirtualCamera>();
        camera->priority = priority;
        return *camera;
    }

    // Looked up afresh on each call, because the answer changes with the live camera. Keep the
    // returned pointer when a test must go on watching a camera that is no longer live.
    CameraNoise* noise() const { return helper->CurrentMultiChannelPerlin(); }

    GameWorld game;
    ScreenShakeHelper* helper = nullptr;
    VirtualCamera* first = nullptr;
};

// One row of expected preset values; gain is the amplitude before the master gain is applied.
struct PresetCase
{
    ShakePreset preset;
    float gain;
    float duration;
    Ease ease; ///< Unset: the amplitude holds, then drops
    float frequency;
};
} // namespace

TEST_F(ShakeFixture, TheMainCameraCarriesOneHelperThatShakesTheLiveCamera)
{
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->gameObject().name(), "Main Camera");
    ASSERT_NE(noise(), nullptr);
    EXPECT_EQ(&noise()->gameObject(), &first->gameObject()) << "a noise is added to a camera that has none";
    EXPECT_EQ(noise()->profile, helper->m_noiseProfile);
    EXPECT_TRUE(noise()->atRest());

    GameObject& second = game.world().runtime().CreateObject("AnotherShakeHelper");
    // The reference outlives the object and turns false once it is destroyed, which a plain
    // pointer could not show.
    Ref<GameObject> secondRef = second.ref();
    second.AddComponent<ScreenShakeHelper>();
    game.world().Step();
    EXPECT_EQ(ScreenShakeHelper::Instance(), helper);
    EXPECT_FALSE(secondRef) << "a second helper removes itself";
}

TEST_F(ShakeFixture, EachPresetPlaysItsGainFrequencyDurationAndEasing)
{
    ASSERT_NE(helper, nullptr);
    helper->m_masterGain = 2.0f; // every amplitude is scaled by the master gain
    const PresetCase cases[] = {
        {ShakePreset::Light, 0.5f, 0.5f, Ease::InSine, 1.0f},
        {ShakePreset::Subtle, 1.0f, 0.2f, Ease::Unset, 3.0f},
        {ShakePreset::Hard, 3.0f, 0.5f, Ease::InOutSine, 3.0f},
        {ShakePreset::Explosion, 5.0f, 2.0f, Ease::OutSine, 0.05f},
    };
    for (const PresetCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.preset));
        const float amplitude = 2.0f * c.gain;
        FXManager::Instance()->ShakeScreen(c.preset);
        ASSERT_NE(noise(), nullptr);
        EXPECT_FLOAT_EQ(noise()->amplitudeGain, amplitude);
        EXPECT_FLOAT_EQ(noise()->frequencyGain, c.frequency);

        // Half the duration in whole frames: Light lasts 0.5 s, which is 30 frames, so the check
        // falls at frame 15.
        const int half = static_cast<int>(c.duration / kFrame) / 2;
        game.world().Step(half);
        if (c.ease == Ease::Unset)
        {
            EXPECT_FLOAT_EQ(noise()->amplitudeGain, amplitude) << "the holding form keeps its amplitude";
        }
        else
        {
            // Within a frame and a half of the eased value at this time.
            const auto eased = [&](double frames) {
                return amplitude *
                       (1.0f - EaseEvaluate(c.ease, static_cast<float>(frames * kFrame / c.duration)));
            };
            // The fade falls over time, so the earlier moment gives the upper bound and the later
            // one the lower. For Light these are frames 13.5 and 16.5.
            EXPECT_LE(noise()->amplitudeGain, eased(half - 1.5));
            EXPECT_GE(noise()->amplitudeGain, eased(half + 1.5));
        }
        EXPECT_FLOAT_EQ(noise()->frequencyGain, c.frequency);

        // Stops three frames short of the end, and the five steps after it pass the end by about
        // two. For Light that is frame 27 and then frame 32 of 30.
        game.world().StepSeconds(c.duration - half * kFrame - 3 * kFrame);
        EXPECT_TRUE(helper->isShaking()) << "still shaking just before the end";
        game.world().Step(5);
        EXPECT_FALSE(helper->isShaking());
        EXPECT_FLOAT_EQ(noise()->amplitudeGain, 0.0f);
        // At rest the frequency gain is 1, not 0; the zero amplitude is what keeps the camera
        // still.
        EXPECT_FLOAT_EQ(noise()->frequencyGain, 1.0f);
    }

    // A value outside the four presets above falls back to a plain one-second hold with gain and
    // frequency 1.
    const ScreenShakeHelper::PresetValues other = ScreenShakeHelper::GetPreset(static_cast<ShakePreset>(9));
    EXPECT_FLOAT_EQ(other.gain, 1.0f);
    EXPECT_FLOAT_EQ(other.duration, 1.0f);
    EXPECT_EQ(other.ease, Ease::Unset);
    EXPECT_FLOAT_EQ(other.frequency, 1.0f);
}

TEST_F(ShakeFixture, AWeakerShakeDoesNotReplaceAStrongerOneAndAStrongerOneDoes)
{
    ASSERT_NE(helper, nullptr);
    helper->Shake(ShakePreset::Explosion);
    // Six frames are 0.1 s of a 2 s fade, so the amplitude is still about 4.6, well above the 0.5
    // and 1.0 requested next.
    game.world().Step(6);
    const float playing = noise()->amplitudeGain;
    helper->Shake(ShakePreset::Light);
    helper->Shake(ShakePreset::Subtle);
    EXPECT_FLOAT_EQ(noise()->amplitudeGain, playing) << "the explosion plays on";
    EXPECT_FLOAT_EQ(noise()->frequencyGain, 0.05f);
    // Longer than Light's 0.5 s and Subtle's 0.2 s, so an end wrongly scheduled by either ignored
    // shake would have shown by now.
    game.world().StepSeconds(0.6);
    EXPECT_TRUE(helper->isShaking()) << "nor did the light shake's end stop it";
    EXPECT_FLOAT_EQ(noise()->frequencyGain, 0.05f);

    helper->Shake(ShakePreset::Explosion, 10.0f);
    EXPECT_FLOAT_EQ(noise()->amplitudeGain, 10.0f) << "an override gain replaces the preset's";

    // Without the cancel, the running shake of gain 10 would turn away both Subtle and Hard.
    helper->CancelShake();
    helper->Shake(ShakePreset::Subtle);
    helper->Shake(ShakePreset::Hard);
    EXPECT_FLOAT_EQ(noise()->amplitudeGain, 3.0f) << "a stronger shake takes over";
    EXPECT_FLOAT_EQ(noise()->frequencyGain, 3.0f);
    // This passes the end of Subtle's 0.2 s hold but stays inside Hard's 0.5 s fade.
    game.world().StepSeconds(0.3);
    EXPECT_GT(noise()->amplitudeGain, 0.0f) << "the replaced hold's end does not cut the new shake";
}

TEST_F(ShakeFixture, CancelShakeRestsTheNoiseAndNothingRunsOn)
{
    ASSERT_NE(helper, nullptr);
    // The drag control's full-power shake, dropped after a moment.
    helper->Shake(0.18f, 5.0f, 0.1f);
    // The three-number form takes gain, duration and frequency, in that order.
    EXPECT_FLOAT_EQ(noise()->amplitudeGain, 0.18f);
    EXPECT_FLOAT_EQ(noise()->frequencyGain, 0.1f);
    game.world().StepSeconds(0.5);
    helper->CancelShake();
    EXPECT_FALSE(helper->isShaking());
    EXPECT_TRUE(noise()->atRest());
    EXPECT_FLOAT_EQ(noise()->frequencyGain, 1.0f);

    helper->Shake(ShakePreset::Hard);
    game.world().Step(3);
    helper->CancelShake();
    // Read straight after the cancel, so the check below proves that the amplitude dropped at once
    // and not during the 0.6 s that follow.
    const float before = noise()->amplitudeGain;
    game.world().StepSeconds(0.6);
    EXPECT_FLOAT_EQ(before, 0.0f);
    EXPECT_TRUE(noise()->atRest()) << "a killed fade writes nothing afterwards";

    // The first hold would end 0.2 s after its cancel. The 0.4 s wait below passes that moment
    // while the second hold, one second long, still has 0.6 s to run.
    helper->Shake(0.18f, 0.4f, 0.1f);
    game.world().StepSeconds(0.2);
    helper->CancelShake();
    helper->Shake(0.1f, 1.0f, 2.0f);
    game.world().StepSeconds(0.4);
    EXPECT_FLOAT_EQ(noise()->amplitudeGain, 0.1f) << "the stopped hold never ends the new one";
    helper->CancelShake();
    helper->CancelShake(); // twice is harmless
    EXPECT_TRUE(noise()->atRest());
}

TEST_F(ShakeFixture, TheShakeFollowsTheLiveVirtualCamera)
{
    ASSERT_NE(helper, nullptr);
    CameraNoise* firstNoise = noise();
    ASSERT_NE(firstNoise, nullptr);
    const std::size_t met = helper->shakeCameras().size(); // the level's camera and ours
    helper->Shake(ShakePreset::Explosion);
    game.world().Step(3);

    VirtualCamera& second = MakeCamera("ShakeCamB", kAboveTheLevel + 1);
    auto* secondNoise = second.gameObject().AddComponent<CameraNoise>(); // a camera's own noise is kept
    game.world().Step();
    ASSERT_EQ(noise(), secondNoise);
    EXPECT_EQ(secondNoise->profile, helper->m_noiseProfile);
    // Only a few frames of the explosion have passed, so its gain of 5 is still about 4.7; a shake
    // that failed to move would leave the new noise at rest.
    EXPECT_GT(secondNoise->amplitudeGain, 4.0f) << "the running shake moved over";
    EXPECT_FLOAT_EQ(secondNoise->frequencyGain, 0.05f);
    EXPECT_TRUE(firstNoise->atRest()) << "the camera left behind stops shaking";
    const float moved = secondNoise->amplitudeGain;
    game.world().StepSeconds(0.5);
    EXPECT_LT(secondNoise->amplitudeGain, moved) << "the fade goes on on the new camera";

    // Below the first camera's priority of 100, so the first one becomes live again on the next
    // step.
    second.priority = 0;
    game.world().Step();
    EXPECT_EQ(noise(), firstNoise) << "back on the first camera, its noise is reused";
    EXPECT_GT(firstNoise->amplitudeGain, 0.0f);
    EXPECT_TRUE(secondNoise->atRest());
    EXPECT_EQ(helper->shakeCameras().size(), met + 1);

    helper->CancelShake();
    second.priority = kAboveTheLevel + 1;
    game.world().Step();
    // The camera is destroyed while it is live, so the helper has to let go of its noise and
    // return to the first camera as well as drop the record.
    game.world().runtime().Destroy(second.gameObject());
    game.world().Step(2);
    EXPECT_EQ(noise(), firstNoise);
    const auto& records = helper->shakeCameras();
    EXPECT_EQ(records.size(), met) << "the destroyed camera's record is dropped";
    EXPECT_TRUE(
        std::all_of(records.begin(), records.end(), [](const auto& r) { return r.camera && r.noise; }));

    // The earlier cancel left nothing playing, so this starts at once and shows that the helper
    // still works after losing a camera.
    helper->Shake(ShakePreset::Subtle);
    EXPECT_FLOAT_EQ(firstNoise->amplitudeGain, 1.0f);
}

TEST_F(ShakeFixture, AFirstMetCameraGetsANoiseAndADestroyRelayThatDropsItsRecord)
{
    ASSERT_NE(helper, nullptr);
    auto* brain = helper->gameObject().GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr) << "the helper follows the brain beside it";
    EXPECT_EQ(brain->activeVirtualCamera(), first);

    const std::size_t met = helper->shakeCameras().size();
    VirtualCamera& fresh = MakeCamera("ShakeCamFresh", kAboveTheLevel + 5);
    // Creating the camera adds no noise; the helper does that on the step in which the camera
    // becomes live.
    EXPECT_EQ(fresh.GetComponent<CameraNoise>(), nullptr);
    game.world().Step();
    ASSERT_EQ(helper->shakeCameras().size(), met + 1);
    CameraNoise* freshNoise = fresh.GetComponent<CameraNoise>();
    ASSERT_NE(freshNoise, nullptr);
    EXPECT_NE(fresh.GetComponent<OnDestroyEvent>(), nullptr);
    EXPECT_EQ(noise(), freshNoise);
    EXPECT_EQ(freshNoise->profile, helper->m_noiseProfile);

    // Met again: no second record, no second noise.
    fresh.priority = 0;
    game.world().Step();
    fresh.priority = kAboveTheLevel + 5;
    game.world().Step();
    EXPECT_EQ(helper->shakeCameras().size(), met + 1);
    EXPECT_EQ(fresh.gameObject().GetComponents<CameraNoise>().size(), 1u);

    // Destroyed while not live: the relay alone drops the record.
    fresh.priority = 0;
    game.world().Step();
    EXPECT_EQ(noise()->gameObject().name(), "ShakeCamA");
    game.world().runtime().Destroy(fresh.gameObject());
    game.world().Step();
    EXPECT_EQ(helper->shakeCameras().size(), met);
}
