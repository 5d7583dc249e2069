/*
 * Connects a component to the audio system of its runtime, remembering the voice id of its main
 * clip so that later calls can stop, query or adjust that voice. Without an audio system the
 * playback calls do nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

namespace Corvel
{

void AudioSource::Fields(FieldVisitor& v)
{
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("output", output);
}

AudioSystem* AudioSource::System() const
{
    Runtime* runtime = runtimeOrNull();
    return runtime != nullptr ? runtime->SystemOrNull<AudioSystem>() : nullptr;
}

AudioClipPtr AudioSource::ResolvedClip() const
{
    if (clipObject)
    {
        return clipObject;
    }
    return clip.empty() ? nullptr : AudioClipLibrary::Find(clip);
}

void AudioSource::Play()
{
    AudioSystem* system = System();
    if (system == nullptr)
    {
        return;
    }
    // The old voice stops even when no new clip is found. Id 0 stands for no voice: the system
    // hands out ids from 1, so stopping 0 has no effect.
    system->Stop(m_voice);
    m_voice = 0;
    AudioClipPtr resolved = ResolvedClip();
    if (!resolved)
    {
        Log::Warning("AudioSource", "no clip named \"" + clip + "\" on " + gameObject().name());
        return;
    }
    m_voice = system->Play(resolved, output, volume, loop, pitch);
}

void AudioSource::Stop()
{
    if (AudioSystem* system = System())
    {
        system->Stop(m_voice);
    }
    m_voice = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale)
{
    if (AudioSystem* system = System())
    {
        // The returned id is dropped, which is why Stop, SetVolume and disabling the source don't
        // reach a one-shot.
        system->Play(oneShot, output, volume * volumeScale, false, pitch);
    }
}

bool AudioSource::isPlaying() const
{
    AudioSystem* system = System();
    return system != nullptr && m_voice != 0 && system->IsPlaying(m_voice);
}

void AudioSource::SetVolume(float value)
{
    // The field keeps the value as given for later plays; the system clamps its own copy to 0..1.
    volume = value;
    if (AudioSystem* system = System())
    {
        system->SetVolume(m_voice, volume);
    }
}

void AudioSource::OnEnable()
{
    // Applies each time the source is enabled, so turning it off and on restarts the clip.
    if (playOnAwake)
    {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
}

} // namespace Corvel
