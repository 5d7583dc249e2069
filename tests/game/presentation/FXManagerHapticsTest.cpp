/*
 * Checks the pacing of continuous vibrations and the player's vibration setting, using the list of
 * pulses the haptics device has played. A small component asks the FXManager for a vibration on
 * every frame or physics step while it is switched on. The fixture shortens the tick and the reset
 * time through the game's configuration, and Request records on which frames a pulse came. The
 * pacing carries over from one Request to the next, so the length of the pause between them is
 * part of each test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "game/presentation/FXManager.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::GameWorld;

namespace
{
// At 60 frames per second a tick of 0.1 seconds is 6 frames, and the reset time of 0.25 seconds is
// 15.
constexpr float kTick = 0.1f;
constexpr float kReset = 0.25f;

/// Asks for a continuous vibration every frame or every physics step while `requesting`.
class ContinuousVibration : public Component
{
    CORVEL_COMPONENT(ContinuousVibration)
public:
    bool requesting = false;
    bool onFixedUpdate = false;

protected:
    // The two update methods test the same flag with opposite sense, so a request comes from one
    // of them and the pacing is never fed twice.
    void Update() override
    {
        if (requesting && !onFixedUpdate)
        {
            FXManager::Instance()->LaunchVibrationOnUpdate(HapticType::LightImpact);
        }
    }
    void FixedUpdate() override
    {
        if (requesting && onFixedUpdate)
        {
            FXManager::Instance()->LaunchVibrationOnFixedUpdate(HapticType::LightImpact);
        }
    }
};

/// The booted game with a short tick and reset time, so the configured pacing is seen to count.
struct HapticsFixture : ::testing::Test
{
    static GameWorld::Setup WithPacing()
    {
        GameWorld::Setup setup;
        // The values are changed through the setup, so they are in the configuration the game is
        // built with.
        setup.editContent = [](GameConfig& config, GameAssets&)
        {
            config.application.vibrationOnUpdateTick = kTick;
            config.application.vibrationOnUpdateResetTimer = kReset;
        };
        return setup;
    }

    HapticsFixture() : game(WithPacing())
    {
        game.world().Step(2);
        fx = FXManager::Instance();
        source = game.world().runtime().CreateObject("Vibrating").AddComponent<ContinuousVibration>();
        Haptics::Device().SetActive(true);
        // Drops anything played while the game was booting, so that the tests count only their own
        // pulses.
        Haptics::Device().ClearPlayed();
    }

    std::size_t pulses() const { return Haptics::Device().played().size(); }

    /// Requests for `frames` frames; the frame numbers (1-based) on which a pulse came.
    std::vector<int> Request(int frames)
    {
        std::vector<int> pulseFrames;
        source->requesting = true;
        for (int frame = 1; frame <= frames; ++frame)
        {
            const std::size_t before = pulses();
            game.world().Step();
            if (pulses() > before)
            {
                pulseFrames.push_back(frame);
            }
        }
        source->requesting = false;
        return pulseFrames;
    }

    GameWorld game;
    FXManager* fx = nullptr;
    ContinuousVibration* source = nullptr;
};
} // namespace

TEST_F(HapticsFixture, ContinuousRequestsPulseOncePerTickFromUpdateAndFromFixedUpdate)
{
    ASSERT_NE(fx, nullptr);
    for (bool onFixedUpdate : {false, true})
    {
        SCOPED_TRACE(onFixedUpdate ? "FixedUpdate" : "Update");
        source->onFixedUpdate = onFixedUpdate;
        Haptics::Device().ClearPlayed();
        const std::vector<int> frames = Request(60); // one second of frames at 60 per second
        // Sixty frames at one pulse every six give ten. Summed frame times can fall just short of
        // a tick and delay a pulse by a frame, so nine also pass.
        ASSERT_GE(frames.size(), 9u);
        EXPECT_LE(frames.size(), 10u);
        // Only the first round starts with nothing counted. The pause at its end leaves a full
        // tick counted, so the second round may pulse on its first request.
        if (!onFixedUpdate)
        {
            EXPECT_GE(frames.front(), 6) << "the first continuous vibration waits one tick";
        }
        for (std::size_t i = 1; i < frames.size(); ++i)
        {
            EXPECT_NEAR(frames[i] - frames[i - 1], 6, 1) << "pulses come one tick apart";
        }
        for (HapticType type : Haptics::Device().played())
        {
            EXPECT_EQ(type, HapticType::LightImpact);
        }
        game.world().StepSeconds(kReset + 0.1); // let the pacing re-arm before the next round
    }
}

TEST_F(HapticsFixture, AfterTheResetTimeTheNextRequestPulsesAtOnceButNotBefore)
{
    ASSERT_NE(fx, nullptr);
    Request(30);
    EXPECT_GT(fx->currentVibrationResetTimer(), 0.0f);

    // Half the reset time is too short to re-arm. The three frames of requests that follow are
    // fewer than the six a tick needs, so a pulse here would mean the pacing had started over.
    game.world().StepSeconds(kReset / 2);
    std::vector<int> frames = Request(3);
    EXPECT_TRUE(frames.empty()) << "a short pause keeps the pacing running";

    game.world().StepSeconds(kReset + 0.05);
    EXPECT_FLOAT_EQ(fx->currentVibrationResetTimer(), 0.0f);
    EXPECT_FLOAT_EQ(fx->currentVibrationSpamTime(), kTick) << "re-armed: one tick already counted";
    // Eight frames have room for the immediate pulse and one more a tick later, but not for a
    // third.
    frames = Request(8);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], 1) << "the first request after the quiet pulses at once";
    EXPECT_GE(frames[1], 6) << "then the usual pacing";
}

TEST_F(HapticsFixture, WithVibrationOffNothingPulsesAndThePacingStaysUntouched)
{
    ASSERT_NE(fx, nullptr);
    // The device itself stays active, so the silence has to come from the game's own setting.
    game.datas().SetIsVibrationActive(false);
    fx->LaunchVibration(HapticType::HeavyImpact);
    EXPECT_TRUE(Request(60).empty());
    // Request reports only pulses during its own frames; this total also covers the one-off
    // vibration launched before it.
    EXPECT_EQ(pulses(), 0u);
    // Refused requests must not advance the timers, or switching vibration back on would begin in
    // the middle of a count.
    EXPECT_FLOAT_EQ(fx->currentVibrationSpamTime(), 0.0f);
    EXPECT_FLOAT_EQ(fx->currentVibrationResetTimer(), 0.0f);

    game.datas().SetIsVibrationActive(true);
    fx->LaunchVibration(HapticType::HeavyImpact);
    ASSERT_EQ(pulses(), 1u) << "a one-off pulse plays at once";
    EXPECT_EQ(Haptics::Device().played().back(), HapticType::HeavyImpact);
}
