#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace Corvel
{

/// Plays clips through SDL_mixer with the volumes of the app's AudioMixer. SDL_mixer has no
/// groups, so every voice keeps its own volume and group; a voice's channel volume is
/// volume × group gain × master gain, set on each play and again on every mixer change.
///
/// Music voices use reserved channels (0 and 1) so sound effects never take them over; effects
/// share the rest, the oldest giving way when all are busy.
///
/// Without a device (headless runs, or no audio hardware) every call is still accepted: voices
/// play on the game clock for their clip's length, and every play is recorded for tests.
/// Constructing it adds it to the runtime; destroy it before its runtime.
class AudioSystem : public RuntimeSystem
{
public:
    using VoiceId = std::uint64_t;
    static constexpr int kChannels = 24;
    static constexpr int kMusicChannels = 2;

    /// One play request, as asked.
    struct PlayRecord
    {
        std::string clip;
        AudioGroup group = AudioGroup::Sfx;
        float volume = 1.0f; ///< the voice's own volume, 0..1
        float gain = 1.0f;   ///< volume × group × master when it started
        bool loop = false;
        float pitch = 1.0f;
        double time = 0.0; ///< s since start-up (real time)
    };

    /// `openDevice`: open the sound device (windowed and offscreen runs); false never touches it.
    AudioSystem(Runtime& runtime, AudioMixer& mixer, bool openDevice);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool deviceOpen() const { return m_deviceOpen; }
    AudioMixer& mixer() const { return m_mixer; }

    /// Starts a voice; 0 when nothing can play (no clip, or an empty one).
    VoiceId Play(const AudioClipPtr& clip, AudioGroup group, float volume, bool loop = false,
                 float pitch = 1.0f);
    /// Safe on finished or unknown voices.
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    /// Changes a playing voice's own volume (0..1).
    void SetVolume(VoiceId voice, float volume);

    /// Linear gain of a group: its mixer parameter times "Master".
    float GroupGain(AudioGroup group) const;
    /// The SDL_mixer channel of a playing voice; -1 without a device or when it ended.
    int ChannelOf(VoiceId voice) const;
    /// SDL_mixer's volume scale (0..128) for a linear gain.
    static int ToMixVolume(float gain);

    const std::vector<PlayRecord>& played() const { return m_played; }
    void ClearPlayed() { m_played.clear(); }
    /// Voices not yet known to have ended.
    std::size_t voiceCount() const { return m_voices.size(); }

    /// Forgets voices that have ended.
    void OnLateUpdate() override;

private:
    struct Voice
    {
        VoiceId id = 0;
        AudioClipPtr clip;
        AudioGroup group = AudioGroup::Sfx;
        float volume = 1.0f;
        bool loop = false;
        int channel = -1;
        double start = 0.0;
    };

    bool OpenDevice();
    void CloseDevice();
    void ApplyGains();
    void ApplyGain(const Voice& voice) const;
    bool Ended(const Voice& voice) const;
    int PickChannel(AudioGroup group);
    const Voice* Find(VoiceId voice) const;

    Runtime& m_runtime;
    AudioMixer& m_mixer;
    Subscription m_mixerChanged;
    bool m_deviceOpen = false;
    std::vector<Voice> m_voices;
    std::vector<VoiceId> m_channelVoice; ///< the voice each channel last started
    std::vector<PlayRecord> m_played;
};

} // namespace Corvel
