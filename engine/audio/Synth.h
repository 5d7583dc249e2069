#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Corvel
{

/// Makes sounds in code: notes of simple oscillators and filtered noise bursts, each shaped by an
/// ADSR envelope, mixed into a stereo buffer of a fixed length at AudioClip::kSampleRate.
/// Deterministic: the same calls with the same seed give the same samples.
/// A looping buffer (`loop`) wraps tails and echoes around its end, so the loop has no seam.
class Synth
{
public:
    enum class Wave
    {
        Sine,
        Triangle,
        Square, ///< soft: its first odd harmonics only
        Saw,    ///< soft: its first harmonics only
    };

    /// Attack, decay and release in seconds; sustain is a level, 0..1.
    struct Envelope
    {
        float attack = 0.005f;
        float decay = 0.1f;
        float sustain = 0.6f;
        float release = 0.1f;

        /// Level at `t` seconds of a note held for `held` seconds (the release follows it).
        float Level(float t, float held) const;
        static Envelope Pluck(float decay) { return {0.003f, decay, 0.0f, 0.02f}; }
    };

    struct Note
    {
        float start = 0.0f;        ///< s
        float duration = 0.1f;     ///< s held, before the release
        float frequency = 440.0f;  ///< Hz
        float endFrequency = 0.0f; ///< Hz reached at the end of the hold (exponential glide); 0 keeps it
        float amplitude = 0.5f;    ///< peak, 0..1
        Wave wave = Wave::Sine;
        Envelope envelope;
        float pan = 0.0f;          ///< -1 left .. 1 right
        float vibratoRate = 0.0f;  ///< Hz
        float vibratoDepth = 0.0f; ///< semitones
    };

    struct Noise
    {
        float start = 0.0f;
        float duration = 0.1f;
        float amplitude = 0.5f;
        Envelope envelope;
        float lowpass = 18000.0f; ///< Hz, cut-off at the start
        float endLowpass = 0.0f;  ///< Hz at the end of the hold (exponential glide); 0 keeps it
        float highpass = 0.0f;    ///< Hz; 0 for none
        float resonance = 0.0f;   ///< 0..0.9: a peak at the cut-off (a whistle, a swoosh)
        float pan = 0.0f;
    };

    explicit Synth(float seconds, std::uint32_t seed = 1, bool loop = false);

    void Add(const Note& note);
    void Add(const Noise& noise);
    /// A feedback echo over the whole buffer: `delay` s, `feedback` 0..0.9, `mix` of the echo.
    void Echo(float delay, float feedback, float mix);
    /// Scales the buffer so its loudest sample is `peak` (0..1); silence stays silence.
    void Normalize(float peak);
    /// The buffer as a clip, mono (the channels averaged) or stereo.
    AudioClipPtr ToClip(std::string name, bool stereo) const;

    float seconds() const
    {
        return static_cast<float>(m_left.size()) / static_cast<float>(AudioClip::kSampleRate);
    }
    /// Frequency of a MIDI note number (69 is A4, 440 Hz).
    static float Midi(float note);

private:
    float NextRandom();
    void Write(std::size_t frame, float value, float leftGain, float rightGain);
    static void PanGains(float pan, float& left, float& right);

    std::vector<float> m_left;
    std::vector<float> m_right;
    std::uint32_t m_state;
    bool m_loop;
};

} // namespace Corvel
