#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace Corvel
{

/// Plays a clip through a mixer group, in content:
///   {"type": "AudioSource", "clip": "Music", "output": "Music", "loop": true, "playOnAwake": true}
/// `clip` names a clip of the AudioClipLibrary (or set `clipObject` in code). `volume` (0..1) and
/// `pitch` (playback speed, 0.1..4) apply to the next plays and, for volume, to the playing one.
/// The source stops when it is disabled; one-shots keep going to their end.
class AudioSource : public Component
{
    CORVEL_COMPONENT(AudioSource)
public:
    std::string clip;
    AudioClipPtr clipObject;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    AudioGroup output = AudioGroup::Sfx;

    void Fields(FieldVisitor& v) override;

    /// Plays the clip from its start, stopping what this source played before.
    void Play();
    void Stop();
    /// Plays another clip over whatever plays, at volume × volumeScale, without looping.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    /// The main clip (not the one-shots) is playing.
    bool isPlaying() const;
    void SetVolume(float value);
    /// The clip Play() uses: `clipObject`, else the library's clip named `clip`.
    AudioClipPtr ResolvedClip() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The audio system of this source's runtime; null when it has none (headless runs).
    AudioSystem* System() const;

    AudioSystem::VoiceId m_voice = 0;
};

} // namespace Corvel
