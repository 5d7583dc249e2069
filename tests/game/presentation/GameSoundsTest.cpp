/*
 * Checks the game's sounds as plain sample data, with no sound device or running game: length,
 * loudness, quiet ends and the loop of the tune. Clips are fetched by name through
 * GameSounds::Get, while Build makes one anew for comparison. Adding a sound to kNames brings it
 * into the softness test by itself, but the length test needs a new row in its table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClipLibrary.h"
#include "game/presentation/GameSounds.h"

namespace Corvel
{
namespace
{

// The limits are in seconds and both ends are allowed.
struct SoundCase
{
    const char* name;
    float minSeconds;
    float maxSeconds;
};

float Peak(const AudioClip& clip)
{
    float peak = 0.0f;
    for (float s : clip.samples())
    {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// The squares are summed in double so that a long clip does not lose its small terms. An empty
// clip gives 0/0, a NaN, which fails the audibility check.
float Rms(const AudioClip& clip)
{
    double sum = 0.0;
    for (float s : clip.samples())
    {
        sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples().size())));
}

TEST(GameSounds, EverySoundIsAudibleOfItsLengthDeterministicAndNeverClips)
{
    const SoundCase cases[] = {
        {"Click", 0.03f, 0.15f}, {"ImpactSoft", 0.1f, 0.5f}, {"ImpactHard", 0.2f, 0.6f},
        {"Splash", 0.5f, 1.5f},  {"Score", 0.2f, 0.8f},      {"ScorePerfect", 0.4f, 1.5f},
        {"Win", 1.0f, 3.0f},     {"Lose", 0.8f, 2.0f},       {"Whoosh", 0.3f, 0.8f},
        {"Coin", 0.2f, 0.8f},    {"Music", 8.0f, 16.5f}};
    // Compares the counts only, which is enough to make the test fail when a sound is added
    // without a row here.
    ASSERT_EQ(std::size(cases), GameSounds::kNames.size());
    for (const SoundCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AudioClipPtr clip = GameSounds::Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        EXPECT_GT(Rms(*clip), 0.01f) << "audible";
        // Each sound is scaled below full scale, so the device's clamp never cuts a peak.
        EXPECT_LE(Peak(*clip), 0.81f);
        EXPECT_GT(Peak(*clip), 0.3f);
        // This compares every sample for equality, whereas the library check below compares
        // pointers: the library must hold the very clip that Get returned.
        EXPECT_EQ(GameSounds::Build(c.name)->samples(), clip->samples()) << "deterministic";
        EXPECT_EQ(AudioClipLibrary::Find(c.name), clip) << "sources find it by name";
    }
    EXPECT_EQ(GameSounds::Get("Trumpet"), nullptr);
}

TEST(GameSounds, SoundsStartAndEndSoftly)
{
    // No click at either end: the first and last few samples are near silence.
    for (std::string_view name : GameSounds::kNames)
    {
        // The tune is looped, so its end has to meet its start and need not be near silence; the
        // next test covers that.
        if (name == "Music")
        {
            continue;
        }
        SCOPED_TRACE(name);
        const AudioClipPtr clip = GameSounds::Get(name);
        const auto& s = clip->samples();
        EXPECT_LT(std::abs(s.front()), 0.02f);
        EXPECT_LT(std::abs(s.back()), 0.02f);
    }
}

TEST(GameSounds, TheTuneLoopsWithoutASeam)
{
    const AudioClipPtr music = GameSounds::Get("Music");
    ASSERT_EQ(music->channels(), 2);
    const auto& s = music->samples();
    // The step from the last frame to the first is no bigger than steps inside the tune.
    float largestStep = 0.0f;
    // Samples alternate left and right, so the same channel one frame earlier is two places back,
    // and the first one with a predecessor is index 2.
    for (std::size_t i = 2; i < s.size(); ++i)
    {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 2]));
    }
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        // Channel 0 compares s[0] with s[size - 2], and channel 1 compares s[1] with s[size - 1].
        EXPECT_LE(std::abs(s[channel] - s[s.size() - 2 + channel]), largestStep);
    }
    // The left and right differ: the parts are spread.
    double difference = 0.0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    {
        difference += std::abs(s[i] - s[i + 1]);
    }
    // This is the mean difference per frame, there being half as many frames as samples.
    EXPECT_GT(difference / static_cast<double>(s.size() / 2), 1e-3);
}

} // namespace
} // namespace Corvel
