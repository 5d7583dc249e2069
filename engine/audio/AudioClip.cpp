/*
 * Holds PCM samples and derives faster or slower copies of them. Both deferred clips and pitched
 * copies fix their frame count at creation and put off the sample work until samples() is first
 * called. A pitched copy is itself a deferred clip that reads its original at that moment, so
 * reading one can trigger the making of the other.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace Corvel
{

namespace
{
constexpr std::size_t kMaxPitchedCopies = 8;
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 4.0f;
} // namespace

// Any channel count other than 2 is taken as mono. Five samples given as stereo make 2 frames, and
// the fifth sample is dropped.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_channels(channels == 2 ? 2 : 1), m_samples(std::move(samples))
{
    // A stereo clip holds whole frames.
    m_frames = m_samples.size() / static_cast<std::size_t>(m_channels);
    m_samples.resize(m_frames * static_cast<std::size_t>(m_channels));
}

AudioClipPtr AudioClip::CreateDeferred(std::string name, int channels, std::size_t frames,
                                       std::function<std::vector<float>()> make)
{
    auto clip = Create(std::move(name), channels, {});
    // Create counted 0 frames from the empty samples, so the promised length is set here.
    clip->m_frames = frames;
    clip->m_make = std::move(make);
    return clip;
}

const std::vector<float>& AudioClip::samples() const
{
    if (m_make)
    {
        // Taken out of the member before the call, so the maker runs once and its captures are
        // released when this block ends.
        auto make = std::move(m_make);
        m_make = nullptr;
        m_samples = make();
        m_samples.resize(m_frames * static_cast<std::size_t>(m_channels), 0.0f);
    }
    return m_samples;
}

AudioClipPtr AudioClip::Pitched(const AudioClipPtr& clip, float pitch)
{
    // MakePitched relies on at least one frame, because it computes `inFrames - 1` on an unsigned
    // value.
    if (!clip || clip->frames() == 0)
    {
        return clip;
    }
    return clip->MakePitched(pitch, clip);
}

AudioClipPtr AudioClip::MakePitched(float pitch, const AudioClipPtr& self)
{
    // Whole percents serve as the cache key: 1.004 becomes 100 and returns the clip itself, 1.5
    // becomes 150, and 9 is clamped to 400.
    const int key = static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f));
    if (key == 100)
    {
        return self;
    }
    for (const auto& [k, copy] : m_pitched)
    {
        if (k == key)
        {
            return copy;
        }
    }
    const double step = key / 100.0;
    const std::size_t inFrames = frames();
    // 1000 frames at key 150 give floor(1000 / 1.5) = 666 frames.
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(inFrames) / step));
    const auto channels = static_cast<std::size_t>(m_channels);
    // Resampled when first read, like the clip itself.
    std::weak_ptr<AudioClip> source = self;
    // The copy sits in this clip's own cache, so a strong pointer in the maker would form a cycle
    // and keep both alive. If the original is gone by the first read, the copy is silent at its
    // full length.
    auto copy = CreateDeferred(m_name, m_channels, outFrames,
                               [source, step, inFrames, outFrames, channels]
                               {
                                   std::vector<float> out(outFrames * channels, 0.0f);
                                   const AudioClipPtr original = source.lock();
                                   if (!original)
                                   {
                                       return out;
                                   }
                                   const std::vector<float>& in = original->samples();
                                   for (std::size_t i = 0; i < outFrames; ++i)
                                   {
                                       const double at = static_cast<double>(i) * step;
                                       const auto i0 = static_cast<std::size_t>(at);
                                       // The last frame has no successor and blends with itself:
                                       // with 4 frames and step 0.5, output 7 reads at 3.5, so i0
                                       // and i1 are both 3.
                                       const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
                                       const auto f = static_cast<float>(at - static_cast<double>(i0));
                                       for (std::size_t c = 0; c < channels; ++c)
                                       {
                                           out[i * channels + c] =
                                               in[i0 * channels + c] * (1.0f - f) + in[i1 * channels + c] * f;
                                       }
                                   }
                                   return out;
                               });
    // Drops the copy that was added first, however recently it was used. Holders of its pointer
    // keep it alive.
    if (m_pitched.size() >= kMaxPitchedCopies)
    {
        m_pitched.erase(m_pitched.begin());
    }
    m_pitched.emplace_back(key, copy);
    return copy;
}

} // namespace Corvel
