/*
 * Plays clips as numbered voices on SDL_mixer channels, or only tracks them by the clock when it
 * has no device. Play resolves the pitched clip, converts it to the device's format, picks a
 * channel in the group's range and records the voice as that channel's owner. A voice counts as
 * playing only while it still owns its channel, and the calls that touch a channel check this
 * first. Finished voices are removed in the late update, and mixer changes are applied again to
 * the voices still playing.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Corvel
{

namespace
{
constexpr int kChunkFrames = 1024;

/// Counts device openings, so a clip converted for an earlier opening is converted again.
std::uint64_t s_deviceGeneration = 0;
// The SDL_mixer device is shared by the whole process, so one system at a time may own it.
bool s_deviceInUse = false;
/// Voice ids are unique in the process, so a source never stops another system's voice.
AudioSystem::VoiceId s_nextVoice = 1;

/// A clip converted to the device's format, with SDL_mixer's chunk over it.
struct DeviceChunk
{
    std::uint64_t generation = 0;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;

    DeviceChunk() = default;
    // A copy would free the same chunk twice.
    DeviceChunk(const DeviceChunk&) = delete;
    DeviceChunk& operator=(const DeviceChunk&) = delete;
    ~DeviceChunk()
    {
        if (chunk == nullptr)
        {
            return;
        }
        if (s_deviceInUse && generation == s_deviceGeneration)
        {
            // Halts any channel still playing it before the memory goes.
            Mix_FreeChunk(chunk);
        }
        else
        {
            // The device this chunk was made for has closed, so no channel plays it. Only the
            // chunk header is freed, as the sample bytes belong to `data`.
            SDL_free(chunk);
        }
    }
};

Mix_Chunk* ChunkFor(AudioClip& clip)
{
    if (auto* existing = static_cast<DeviceChunk*>(clip.device.get()))
    {
        // A chunk from an earlier opening may have another format, so it is converted again below
        // and replaced.
        if (existing->generation == s_deviceGeneration)
        {
            return existing->chunk;
        }
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0)
    {
        return nullptr;
    }
    // Converts to what the device really opened with, which can differ from what was asked for.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), AudioClip::kSampleRate, format,
                           static_cast<Uint8>(channels), frequency);
    if (stream == nullptr)
    {
        Log::Error("AudioSystem", std::string("cannot convert ") + clip.name() + ": " + SDL_GetError());
        return nullptr;
    }
    auto converted = std::make_shared<DeviceChunk>();
    converted->generation = s_deviceGeneration;
    const auto& samples = clip.samples();
    SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
    // Without the flush the stream may hold back the last samples, and the end of the sound would
    // be missing.
    SDL_AudioStreamFlush(stream);
    converted->data.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got =
        SDL_AudioStreamGet(stream, converted->data.data(), static_cast<int>(converted->data.size()));
    SDL_FreeAudioStream(stream);
    // SDL reports failure as -1, which becomes size 0 and leads to the null return below.
    converted->data.resize(static_cast<std::size_t>(std::max(got, 0)));
    if (converted->data.empty())
    {
        return nullptr;
    }
    // The chunk points into `data` without copying it, so the vector must not be resized after
    // this and must live as long as the chunk.
    converted->chunk = Mix_QuickLoad_RAW(converted->data.data(), static_cast<Uint32>(converted->data.size()));
    if (converted->chunk == nullptr)
    {
        return nullptr;
    }
    clip.device = converted;
    return converted->chunk;
}
} // namespace

AudioSystem::AudioSystem(Runtime& runtime, AudioMixer& mixer, bool openDevice)
    : m_runtime(runtime), m_mixer(mixer)
{
    m_runtime.AddSystem(*this);
    m_mixerChanged = m_mixer.onChanged.Subscribe([this](std::string_view, float) { ApplyGains(); });
    if (openDevice)
    {
        m_deviceOpen = OpenDevice();
    }
}

AudioSystem::~AudioSystem()
{
    // Voices are stopped while the device is open and the channel table is filled; CloseDevice
    // clears both.
    StopAll();
    if (m_deviceOpen)
    {
        CloseDevice();
    }
    m_runtime.RemoveSystem(*this);
}

bool AudioSystem::OpenDevice()
{
    if (s_deviceInUse)
    {
        Log::Warning("AudioSystem", "the sound device is already open; this system stays silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Warning("AudioSystem", std::string("no audio: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(AudioClip::kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0)
    {
        Log::Warning("AudioSystem", std::string("no sound device: ") + Mix_GetError());
        // Undoes the SDL_InitSubSystem above, since CloseDevice won't run for a device that never
        // opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannels);
    // 0 marks a channel without an owner, as no voice has that id.
    m_channelVoice.assign(kChannels, 0);
    ++s_deviceGeneration;
    s_deviceInUse = true;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Log::Info("AudioSystem", std::string("sound on ") + SDL_GetCurrentAudioDriver() + ": " +
                                 std::to_string(frequency) + " Hz, " + std::to_string(channels) +
                                 " channels");
    return true;
}

void AudioSystem::CloseDevice()
{
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_deviceInUse = false;
    m_deviceOpen = false;
    m_channelVoice.clear();
}

int AudioSystem::ToMixVolume(float gain)
{
    // MIX_MAX_VOLUME is 128, so a gain of 0.5 gives 64.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

float AudioSystem::GroupGain(AudioGroup group) const
{
    return m_mixer.Gain(MixerParameter(group));
}

int AudioSystem::PickChannel(AudioGroup group)
{
    // Music uses the channels below kMusicChannels and other sounds the rest, so effects never
    // push out music.
    const int first = group == AudioGroup::Music ? 0 : kMusicChannels;
    const int last = group == AudioGroup::Music ? kMusicChannels : kChannels;
    for (int channel = first; channel < last; ++channel)
    {
        if (Mix_Playing(channel) == 0)
        {
            return channel;
        }
    }
    // All busy: the voice that started first gives way.
    const Voice* oldest = nullptr;
    // Ids only grow, so the lowest one started first. Ended voices are skipped because their old
    // channel may belong to a newer voice.
    for (const Voice& voice : m_voices)
    {
        if (voice.channel >= first && voice.channel < last && !Ended(voice) &&
            (oldest == nullptr || voice.id < oldest->id))
        {
            oldest = &voice;
        }
    }
    return oldest != nullptr ? oldest->channel : first;
}

AudioSystem::VoiceId AudioSystem::Play(const AudioClipPtr& clip, AudioGroup group, float volume, bool loop,
                                       float pitch)
{
    if (!clip || clip->frames() == 0)
    {
        return 0;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    const float gain = volume * GroupGain(group);
    // Recorded before the device is looked at, so plays are listed in silent runs too, with the
    // clamped volume and the gain at that moment.
    m_played.push_back({clip->name(), group, volume, gain, loop, pitch, Time::realtimeSinceStartup});

    Voice voice;
    voice.id = s_nextVoice++;
    // The voice's pointer keeps the pitched copy, and with it the converted chunk, alive even if
    // the clip's cache drops it.
    voice.clip = AudioClip::Pitched(clip, pitch);
    voice.group = group;
    voice.volume = volume;
    voice.loop = loop;
    voice.start = Time::realtimeSinceStartup;
    if (m_deviceOpen)
    {
        Mix_Chunk* chunk = ChunkFor(*voice.clip);
        if (chunk != nullptr)
        {
            const int wanted = PickChannel(group);
            // Set before playback starts, or the first samples could sound at the volume left by
            // the channel's previous voice.
            Mix_Volume(wanted, ToMixVolume(gain));
            const int channel = Mix_PlayChannel(wanted, chunk, loop ? -1 : 0);
            if (channel >= 0)
            {
                voice.channel = channel;
                // Taking over the entry makes a voice displaced from this channel count as ended
                // at once. ApplyGain needs it too, as it skips voices that don't own their
                // channel.
                m_channelVoice[static_cast<std::size_t>(channel)] = voice.id;
                ApplyGain(voice);
            }
            else
            {
                Log::Warning("AudioSystem", "cannot play " + clip->name() + ": " + Mix_GetError());
            }
        }
    }
    // A voice that got no channel is stored as well. With an open device it already counts as
    // ended and goes in the next late update; without one the clock decides.
    m_voices.push_back(std::move(voice));
    return m_voices.back().id;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId voice) const
{
    for (const Voice& v : m_voices)
    {
        if (v.id == voice)
        {
            return &v;
        }
    }
    return nullptr;
}

bool AudioSystem::Ended(const Voice& voice) const
{
    if (m_deviceOpen)
    {
        // With a device, a voice has ended when it never got a channel, lost it to another voice,
        // or its channel fell silent.
        return voice.channel < 0 || m_channelVoice[static_cast<std::size_t>(voice.channel)] != voice.id ||
               Mix_Playing(voice.channel) == 0;
    }
    // Without a device, time stands in for playback: a 2 s clip started at 10 s ends at 12 s, and
    // a looping one runs until stopped. The length is that of the pitched copy.
    return !voice.loop &&
           Time::realtimeSinceStartup - voice.start >= static_cast<double>(voice.clip->length());
}

bool AudioSystem::IsPlaying(VoiceId voice) const
{
    const Voice* found = Find(voice);
    return found != nullptr && !Ended(*found);
}

int AudioSystem::ChannelOf(VoiceId voice) const
{
    const Voice* found = Find(voice);
    return found != nullptr && m_deviceOpen && !Ended(*found) ? found->channel : -1;
}

void AudioSystem::Stop(VoiceId voice)
{
    auto it =
        std::find_if(m_voices.begin(), m_voices.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == m_voices.end())
    {
        return;
    }
    // Halting the channel of an ended voice could cut off the voice that plays there now.
    if (m_deviceOpen && !Ended(*it))
    {
        Mix_HaltChannel(it->channel);
    }
    m_voices.erase(it);
}

void AudioSystem::StopAll()
{
    // Each Stop erases the voice it is given, so the list shrinks until the loop ends.
    while (!m_voices.empty())
    {
        Stop(m_voices.back().id);
    }
}

void AudioSystem::SetVolume(VoiceId voice, float volume)
{
    for (Voice& v : m_voices)
    {
        if (v.id == voice)
        {
            // Stored whether or not the voice is audible, so later mixer changes start from the
            // new volume.
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            ApplyGain(v);
        }
    }
}

void AudioSystem::ApplyGain(const Voice& voice) const
{
    if (m_deviceOpen && !Ended(voice))
    {
        Mix_Volume(voice.channel, ToMixVolume(voice.volume * GroupGain(voice.group)));
    }
}

void AudioSystem::ApplyGains()
{
    for (const Voice& voice : m_voices)
    {
        ApplyGain(voice);
    }
}

void AudioSystem::OnLateUpdate()
{
    // Dropping a voice releases its clip, and its id is simply not found from then on.
    std::erase_if(m_voices, [this](const Voice& voice) { return Ended(voice); });
}

} // namespace Corvel
