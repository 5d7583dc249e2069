/*
 * Checks the synth that renders notes and noise bursts into clips. The envelope is tested alone as
 * a function of time, then whole clips are built by adding sounds, normalizing and converting. The
 * results are judged from the samples: their peak, their energy between two times, or plain
 * equality of two renderings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

namespace Corvel
{
namespace
{

// The largest absolute sample, or 0 for a clip without samples.
float Peak(const AudioClip& clip)
{
    float peak = 0.0f;
    for (float s : clip.samples())
    {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

TEST(SynthEnvelope, RisesDecaysHoldsAndReleases)
{
    // The values act as attack 0.01 s, decay 0.1 s, held level 0.5 and release 0.2 s. Release
    // starts at the second argument of Level, here 0.5 s, so the level reaches 0 at 0.7 s.
    const Synth::Envelope envelope{0.01f, 0.1f, 0.5f, 0.2f};
    struct Case
    {
        float t;
        float level;
    };
    const Case cases[] = {{-0.1f, 0.0f}, {0.0f, 0.0f}, {0.005f, 0.5f}, {0.01f, 1.0f},
                          {0.11f, 0.5f}, {0.3f, 0.5f}, {0.5f, 0.5f},   {0.7f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(envelope.Level(c.t, 0.5f), c.level, 1e-4f);
    }
    // The release is not a straight line: at half its time a quarter of the held level is left,
    // 0.125.
    EXPECT_NEAR(envelope.Level(0.6f, 0.5f), 0.5f * 0.25f, 1e-4f) << "half-way through the release";
    // Released before the attack ends: it falls from where it got to.
    EXPECT_LT(envelope.Level(0.006f, 0.005f), envelope.Level(0.005f, 0.005f));
}

TEST(Synth, NotesLandWhereAskedAndTheSameCallsGiveTheSameSound)
{
    auto make = [](std::uint32_t seed)
    {
        Synth synth(1.0f, seed);
        Synth::Note note;
        note.start = 0.5f;
        note.duration = 0.2f;
        note.frequency = 440.0f;
        note.envelope = {0.01f, 0.05f, 0.5f, 0.1f};
        synth.Add(note);
        Synth::Noise noise;
        noise.start = 0.1f;
        noise.duration = 0.1f;
        noise.lowpass = 2000.0f;
        noise.endLowpass = 500.0f;
        noise.highpass = 100.0f;
        noise.envelope = {0.005f, 0.05f, 0.3f, 0.05f};
        synth.Add(noise);
        // Comes after both sounds, since the peak it scales to 0.8 is that of the whole mix.
        synth.Normalize(0.8f);
        return synth.ToClip("Test", false);
    };
    const AudioClipPtr clip = make(7);
    EXPECT_EQ(clip->frames(), static_cast<std::size_t>(AudioClip::kSampleRate));
    EXPECT_NEAR(Peak(*clip), 0.8f, 1e-5f);
    const auto& s = clip->samples();
    // Sum of squares from one time up to, but not including, the other. It is exactly 0 only if
    // each sample is 0.
    auto energy = [&](float from, float to)
    {
        double sum = 0.0;
        for (auto i = static_cast<std::size_t>(from * AudioClip::kSampleRate);
             i < static_cast<std::size_t>(to * AudioClip::kSampleRate); ++i)
        {
            sum += static_cast<double>(s[i]) * s[i];
        }
        return sum;
    };
    EXPECT_EQ(energy(0.0f, 0.1f), 0.0) << "silent before the first sound";
    // The burst ends at 0.2 s and its release at 0.25 s. In the same way the note ends at 0.7 s
    // and its release at 0.8 s.
    EXPECT_GT(energy(0.1f, 0.25f), 1.0) << "the noise burst";
    EXPECT_EQ(energy(0.3f, 0.5f), 0.0) << "silent between them";
    EXPECT_GT(energy(0.5f, 0.8f), 1.0) << "the note";
    EXPECT_EQ(energy(0.81f, 1.0f), 0.0) << "silent after the release";

    EXPECT_EQ(make(7)->samples(), s) << "deterministic";
    EXPECT_NE(make(8)->samples(), s) << "the seed changes the noise";
}

TEST(Synth, ALoopWrapsItsTailsToTheStart)
{
    Synth synth(1.0f, 1, true);
    Synth::Note note;
    // The note runs to 1.2 s in a loop of 1 s, so its last 0.2 s belong at the start.
    note.start = 0.9f;
    note.duration = 0.3f;
    note.envelope = {0.01f, 0.1f, 0.8f, 0.0f};
    synth.Add(note);
    const AudioClipPtr clip = synth.ToClip("Loop", true);
    ASSERT_EQ(clip->channels(), 2);
    float start = 0.0f;
    // Nothing was added before 0.9 s, so sound found here comes from the wrapped part.
    for (std::size_t i = 0; i < 2000; ++i)
    {
        start = std::max(start, std::abs(clip->samples()[i]));
    }
    EXPECT_GT(start, 0.2f) << "the note goes on at the loop's start";
}

} // namespace
} // namespace Corvel
