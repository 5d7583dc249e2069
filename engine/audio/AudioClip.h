#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvel
{

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

/// A sound held in memory as float PCM (interleaved when stereo), -1..1, at `kSampleRate`.
/// The audio device converts it to its own format once, on first play, into `device`.
/// A deferred clip knows its length at once and makes its samples when they are first read, so
/// runs without a sound device never pay for making them.
class AudioClip
{
public:
    static constexpr int kSampleRate = 44100; ///< Hz

    /// `channels` is 1 (mono) or 2 (stereo, interleaved left, right).
    AudioClip(std::string name, int channels, std::vector<float> samples);

    static AudioClipPtr Create(std::string name, int channels, std::vector<float> samples)
    {
        return std::make_shared<AudioClip>(std::move(name), channels, std::move(samples));
    }
    /// A clip of `frames` frames whose samples `make` returns on first read (cut or padded with
    /// silence to that length).
    static AudioClipPtr CreateDeferred(std::string name, int channels, std::size_t frames,
                                       std::function<std::vector<float>()> make);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    /// Sample frames (one sample per channel each).
    std::size_t frames() const { return m_frames; }
    /// Seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(kSampleRate); }
    const std::vector<float>& samples() const;
    /// The samples exist (always true unless deferred and not read yet).
    bool ready() const { return !m_make; }

    /// The clip played `pitch` times faster (and higher): a linear resample, cached in the clip
    /// per pitch (to the nearest 1 %); the clip itself at pitch 1.
    static AudioClipPtr Pitched(const AudioClipPtr& clip, float pitch);

    /// The device's converted copy; owned and checked by the audio system.
    std::shared_ptr<void> device;

private:
    AudioClipPtr MakePitched(float pitch, const AudioClipPtr& self);

    std::string m_name;
    int m_channels = 1;
    std::size_t m_frames = 0;
    mutable std::vector<float> m_samples;
    mutable std::function<std::vector<float>()> m_make;
    std::vector<std::pair<int, AudioClipPtr>> m_pitched;
};

} // namespace Corvel
