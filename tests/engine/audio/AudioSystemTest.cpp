/*
 * Checks the decibel conversion and group gains of the mixer, playback on a device opened with
 * SDL's dummy driver, playback with no device, resampling by pitch, and clips whose samples are
 * made late. The device tests follow a sound from Play through its voice id and ChannelOf to an
 * SDL_mixer channel, then compare that channel's volume and playing state with gains worked out by
 * hand. The headless tests have no channel to ask, so they step the world's clock and read
 * IsPlaying and the played() records. The clip library is reached through static calls, so the
 * test that registers a clip clears it at its end.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/HeadlessWorld.h"

namespace Corvel
{
namespace
{

/// A sine tone of `seconds`, mono.
AudioClipPtr Tone(const char* name, float seconds)
{
    // The cast drops a fractional last frame. With one channel, frames and samples are the same
    // count.
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        // A 440 Hz sine at half amplitude, so the values stay between -0.5 and 0.5.
        samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) /
                                     AudioClip::kSampleRate);
    }
    return AudioClip::Create(name, 1, std::move(samples));
}

// Turns a gain into SDL_mixer's whole volume steps, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and
// 0.8 gives 102.4, rounded to 102.
int Expected(float gain)
{
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

struct DecibelCase
{
    float decibels;
    float gain;
    // Set per row, because -6 dB is really 0.50119 and the table says 0.501, while the silent rows
    // must be exactly 0.
    float tolerance;
};

TEST(AudioMixerGain, DecibelsBecomeLinearFactors)
{
    // The factor is 10^(dB/20), so -20 dB gives 0.1 and -40 dB gives 0.01. At -80 dB the formula
    // would still give 0.0001, but the mixer has to return a true zero there.
    const DecibelCase cases[] = {{0.0f, 1.0f, 1e-6f},    {-6.0f, 0.501f, 1e-3f}, {-20.0f, 0.1f, 1e-6f},
                                 {-40.0f, 0.01f, 1e-6f}, {-80.0f, 0.0f, 0.0f},   {-120.0f, 0.0f, 0.0f}};
    for (const DecibelCase& c : cases)
    {
        SCOPED_TRACE(c.decibels);
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.tolerance);
    }
    AudioMixer mixer;
    float seen = 1.0f;
    std::string name;
    // The callback writes to locals by reference. They are declared before the subscription and so
    // outlive it.
    Subscription changes = mixer.onChanged.Subscribe(
        [&](std::string_view n, float db)
        {
            name = n;
            seen = db;
        });
    EXPECT_TRUE(mixer.SetFloat("Sfx", -6.0f));
    EXPECT_EQ(name, "Sfx");
    EXPECT_EQ(seen, -6.0f);
    EXPECT_TRUE(mixer.SetFloat("Master", -20.0f));
    // 0.501 for Sfx times 0.1 for Master is 0.0501. Music was never set, so its own factor is 1
    // and the master's 0.1 is all that remains.
    EXPECT_NEAR(mixer.Gain("Sfx"), 0.0501f, 1e-4f) << "a group's gain is its own times the master's";
    EXPECT_NEAR(mixer.Gain("Music"), 0.1f, 1e-6f);
    EXPECT_FALSE(mixer.SetFloat("Voice", 0.0f));
    EXPECT_EQ(name, "Master") << "an unknown parameter changes nothing";
}

/// A runtime with the sound device open on SDL's dummy driver (it plays silently).
class AudioDeviceTest : public ::testing::Test
{
protected:
    AudioDeviceTest()
    {
        // The last argument 0 keeps a driver already chosen in the environment. The variable has
        // to be set before the system is built, because SDL reads it when it opens the device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio = std::make_unique<AudioSystem>(world.runtime(), mixer, true);
    }
    // The system was given the runtime and the mixer, so it goes first, while both still exist.
    ~AudioDeviceTest() override { audio.reset(); }

    Testing::HeadlessWorld world;
    AudioMixer mixer;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioDeviceTest, MixerChangesReachThePlayingChannels)
{
    ASSERT_TRUE(audio->deviceOpen());
    // Two seconds of sound keep the effect from ending by itself while the volumes are read.
    const AudioClipPtr clip = Tone("Tone", 2.0f);
    const AudioSystem::VoiceId sfx = audio->Play(clip, AudioGroup::Sfx, 0.5f);
    const AudioSystem::VoiceId music = audio->Play(clip, AudioGroup::Music, 0.8f, true);
    const int sfxChannel = audio->ChannelOf(sfx);
    const int musicChannel = audio->ChannelOf(music);
    // Channels below kMusicChannels belong to music and the others to effects. These are
    // assertions because SDL_mixer takes channel -1 to mean all channels, so a failed lookup would
    // make the later queries answer something else.
    ASSERT_GE(sfxChannel, AudioSystem::kMusicChannels) << "effects never take the tune's channels";
    ASSERT_GE(musicChannel, 0);
    ASSERT_LT(musicChannel, AudioSystem::kMusicChannels);
    EXPECT_EQ(Mix_Playing(sfxChannel), 1);
    EXPECT_EQ(Mix_Playing(musicChannel), 1);
    // A volume of -1 only asks for the current value and sets nothing. Here the answers are 64 and
    // 102.
    EXPECT_EQ(Mix_Volume(sfxChannel, -1), Expected(0.5f));
    EXPECT_EQ(Mix_Volume(musicChannel, -1), Expected(0.8f));

    // One mixer change and the total gain each voice should have after it.
    struct Step
    {
        const char* parameter;
        float decibels;
        float sfxGain;
        float musicGain;
    };
    const float half = AudioMixer::DecibelsToGain(-6.0f);
    // The steps add up, as the mixer keeps earlier values. Sfx at -6 dB takes the effect from 64
    // to 32 (0.5 * 0.501 * 128), and Master at -6 dB then takes it to 16 and the music from 102 to
    // 51. When Master returns to 0 dB the effect is back at 32, but the music stays at 0 because
    // its own group is still at -80 dB.
    const Step steps[] = {{"Sfx", -6.0f, 0.5f * half, 0.8f},
                          {"Master", -6.0f, 0.5f * half * half, 0.8f * half},
                          {"Music", -80.0f, 0.5f * half * half, 0.0f},
                          {"Master", -80.0f, 0.0f, 0.0f},
                          {"Master", 0.0f, 0.5f * half, 0.0f}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.parameter) + " " + std::to_string(step.decibels));
        mixer.SetFloat(step.parameter, step.decibels);
        EXPECT_EQ(Mix_Volume(sfxChannel, -1), Expected(step.sfxGain));
        EXPECT_EQ(Mix_Volume(musicChannel, -1), Expected(step.musicGain));
    }

    // The voice's own volume is replaced, not multiplied into the old one: 1.0 times the Sfx
    // factor 0.501 gives 64.
    audio->SetVolume(sfx, 1.0f);
    EXPECT_EQ(Mix_Volume(sfxChannel, -1), Expected(half));
    audio->Stop(sfx);
    EXPECT_EQ(Mix_Playing(sfxChannel), 0);
    EXPECT_FALSE(audio->IsPlaying(sfx));
    // The music's channel volume is 0 by now, yet a silent voice still counts as playing.
    EXPECT_TRUE(audio->IsPlaying(music));
}

TEST_F(AudioDeviceTest, OneShotsPlayAtTheSfxFactorTimesTheMaster)
{
    ASSERT_TRUE(audio->deviceOpen());
    mixer.SetFloat("Sfx", -6.0f);
    mixer.SetFloat("Master", -3.0f);
    // A one-shot sent through the wrong group would show this factor of 0.1 in its gain.
    mixer.SetFloat("Music", -20.0f);
    GameObject& holder = world.runtime().CreateObject("Speaker");
    auto* source = holder.AddComponent<AudioSource>();
    source->volume = 0.8f;
    const AudioClipPtr clip = Tone("Ping", 1.0f);
    // The source's volume and the one-shot's scale multiply: 0.8 * 0.5 = 0.4.
    source->PlayOneShot(clip, 0.5f);

    ASSERT_EQ(audio->played().size(), 1u);
    const AudioSystem::PlayRecord& record = audio->played().back();
    // 0.4 * 0.501 * 0.708 is about 0.142, which is volume 18 on the channel.
    const float expected = 0.4f * AudioMixer::DecibelsToGain(-6.0f) * AudioMixer::DecibelsToGain(-3.0f);
    EXPECT_EQ(record.clip, "Ping");
    EXPECT_EQ(record.group, AudioGroup::Sfx);
    // The record keeps both numbers: volume is the request before the mixer, gain is what is left
    // after the group and master factors.
    EXPECT_NEAR(record.volume, 0.4f, 1e-6f);
    EXPECT_NEAR(record.gain, expected, 1e-6f);
    EXPECT_FALSE(record.loop);
    // The channel it took plays at that gain.
    int playing = -1;
    // No voice id is at hand here, so the effect channels are searched for the one that is busy.
    for (int channel = AudioSystem::kMusicChannels; channel < AudioSystem::kChannels; ++channel)
    {
        if (Mix_Playing(channel) != 0)
        {
            EXPECT_EQ(playing, -1) << "one channel plays";
            playing = channel;
        }
    }
    ASSERT_NE(playing, -1);
    EXPECT_EQ(Mix_Volume(playing, -1), Expected(expected));
    EXPECT_FALSE(source->isPlaying()) << "a one-shot is not the source's own clip";
}

TEST_F(AudioDeviceTest, EffectsBeyondTheChannelsTakeTheOldestOnes)
{
    ASSERT_TRUE(audio->deviceOpen());
    // Long enough that no voice ends by itself during the checks, so a voice that has stopped must
    // have lost its channel.
    const AudioClipPtr clip = Tone("Long", 3.0f);
    const int effectChannels = AudioSystem::kChannels - AudioSystem::kMusicChannels;
    std::vector<AudioSystem::VoiceId> voices;
    // Two voices more than there are effect channels, so the first two started have to give theirs
    // up.
    for (int i = 0; i < effectChannels + 2; ++i)
    {
        voices.push_back(audio->Play(clip, AudioGroup::Sfx, 1.0f));
    }
    EXPECT_FALSE(audio->IsPlaying(voices[0]));
    EXPECT_FALSE(audio->IsPlaying(voices[1]));
    for (std::size_t i = 2; i < voices.size(); ++i)
    {
        EXPECT_TRUE(audio->IsPlaying(voices[i])) << i;
    }
    // Stopping a voice whose channel was taken leaves the newer voice alone.
    const int taken = audio->ChannelOf(voices[effectChannels]);
    // The voice at index effectChannels is the first one that did not fit, so it is the one
    // expected on the channel voices[0] had. A Stop that still used the old channel number would
    // silence it.
    audio->Stop(voices[0]);
    ASSERT_GE(taken, AudioSystem::kMusicChannels);
    EXPECT_NE(Mix_Playing(taken), 0);
    // The count is read after a step. The two displaced voices must be gone from it, leaving one
    // voice for each effect channel.
    world.Step();
    EXPECT_EQ(audio->voiceCount(), static_cast<std::size_t>(effectChannels)) << "ended voices are forgotten";
}

TEST(AudioSystemHeadless, AcceptsEveryCallAndPlaysOnTheGameClock)
{
    Testing::HeadlessWorld world;
    AudioMixer mixer;
    AudioSystem audio(world.runtime(), mixer, false);
    EXPECT_FALSE(audio.deviceOpen());
    // Building the system also registers it with the runtime, where it can be looked up by type.
    EXPECT_EQ(world.runtime().SystemOrNull<AudioSystem>(), &audio);

    const AudioClipPtr clip = Tone("Beep", 0.5f);
    // The source names its clip by a string, so the clip must be in the library before Play.
    AudioClipLibrary::Register(clip);
    GameObject& holder = world.runtime().CreateObject("Speaker");
    auto* source = holder.AddComponent<AudioSource>();
    source->clip = "Beep";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    world.StepSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    // 0.4 s and 0.2 s make 0.6 s, past the clip's 0.5 s.
    world.StepSeconds(0.2);
    EXPECT_FALSE(source->isPlaying()) << "a 0.5 s clip ends after 0.5 s";

    // Twice the pitch, half the length; a loop goes on.
    source->pitch = 2.0f;
    source->Play();
    // At pitch 2 the clip lasts 0.25 s, so 0.3 s is enough to end it.
    world.StepSeconds(0.3);
    EXPECT_FALSE(source->isPlaying());
    source->pitch = 1.0f;
    source->loop = true;
    source->Play();
    // Four times the clip's length, so only a loop can still be playing.
    world.StepSeconds(2.0);
    EXPECT_TRUE(source->isPlaying());
    holder.SetActive(false);
    EXPECT_FALSE(source->isPlaying()) << "a disabled source stops";

    // One record for each Play that was accepted: plain, at double pitch, and looped.
    ASSERT_EQ(audio.played().size(), 3u);
    EXPECT_EQ(audio.played()[1].pitch, 2.0f);
    EXPECT_TRUE(audio.played()[2].loop);

    // A clip nobody registered is refused with a warning, not a crash.
    holder.SetActive(true);
    Testing::LogCapture log;
    source->clip = "Nothing";
    source->Play();
    EXPECT_TRUE(log.Contains("AudioSource - no clip named \"Nothing\""));
    // A refused Play leaves no record.
    EXPECT_EQ(audio.played().size(), 3u);
    AudioClipLibrary::Clear();
}

TEST(AudioClipPitch, ResamplesAndCachesPerPitch)
{
    const AudioClipPtr clip = Tone("Tone", 1.0f);
    // Pitch 1 hands back the same clip, not a copy.
    EXPECT_EQ(AudioClip::Pitched(clip, 1.0f), clip);
    const AudioClipPtr up = AudioClip::Pitched(clip, 2.0f);
    EXPECT_EQ(up->frames(), clip->frames() / 2);
    // 2.001 rounds to 2.00, so the pointer made for pitch 2 comes back.
    EXPECT_EQ(AudioClip::Pitched(clip, 2.001f), up) << "cached to the nearest hundredth";
    // Every second sample of the original, at twice the speed.
    for (std::size_t i = 0; i < 100; ++i)
    {
        EXPECT_NEAR(up->samples()[i], clip->samples()[2 * i], 1e-6f);
    }
    const AudioClipPtr down = AudioClip::Pitched(clip, 0.5f);
    EXPECT_EQ(down->frames(), clip->frames() * 2);
}

TEST(AudioClipDeferred, OnlyASoundDeviceMakesTheSamples)
{
    // Counts how often the sample function runs, over both halves of the test.
    int made = 0;
    const AudioClipPtr tone = Tone("Tone", 0.5f);
    // Each call makes a new clip with its own sample function. The frame count is given up front,
    // which is how the length is known before a sample exists.
    auto deferred = [&]
    {
        return AudioClip::CreateDeferred("Deferred", 1, tone->frames(),
                                         [&made, tone]
                                         {
                                             ++made;
                                             return tone->samples();
                                         });
    };
    {
        Testing::HeadlessWorld world;
        AudioMixer mixer;
        AudioSystem audio(world.runtime(), mixer, false);
        const AudioClipPtr clip = deferred();
        EXPECT_FLOAT_EQ(clip->length(), 0.5f) << "known before it is made";
        // At pitch 1.5 the 0.5 s clip lasts 0.333 s, so it is over after the 0.35 s step.
        const AudioSystem::VoiceId voice = audio.Play(clip, AudioGroup::Sfx, 1.0f, false, 1.5f);
        EXPECT_TRUE(audio.IsPlaying(voice));
        world.StepSeconds(0.35);
        EXPECT_FALSE(audio.IsPlaying(voice)) << "a third of a second at one and a half times the speed";
        // Without a device the clock needs only the clip's length, so the sample function is not
        // called.
        EXPECT_EQ(made, 0);
        EXPECT_FALSE(clip->ready());
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Testing::HeadlessWorld world;
    AudioMixer mixer;
    AudioSystem audio(world.runtime(), mixer, true);
    ASSERT_TRUE(audio.deviceOpen());
    const AudioClipPtr clip = deferred();
    const AudioSystem::VoiceId voice = audio.Play(clip, AudioGroup::Sfx, 1.0f);
    // Play on an open device needs real samples and makes them during the call. The count was
    // still 0 from the headless half.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip->samples(), tone->samples());
    EXPECT_NE(Mix_Playing(audio.ChannelOf(voice)), 0);
    audio.Play(clip, AudioGroup::Sfx, 1.0f);
    EXPECT_EQ(made, 1) << "made once";
}

} // namespace
} // namespace Corvel
