/*
 * Renders sounds sample by sample into two float buffers, one per side, adding each note or noise
 * to what is already there. Each Add walks its sound's hold and release, scales the wave by the
 * envelope and hands the product to Write, which wraps or drops frames past the end. Echo and
 * Normalize rework the buffer as it stands, so they miss sounds added later; ToClip copies the
 * result out. Noises share one random state, so their order changes the samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Corvel
{

namespace
{
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kTableSize = 4096;

// The extra last entry closes the period, so SineAt can read table[i + 1] at i = 4095 without
// wrapping.
std::array<float, kTableSize + 1> MakeSineTable()
{
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
    {
        t[static_cast<std::size_t>(i)] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    }
    return t;
}

/// One sine period, made when the program starts; oscillators read it with linear
/// interpolation, far cheaper than std::sin.
const std::array<float, kTableSize + 1> kSine = MakeSineTable();

/// The fractional part of a phase; cheaper than std::floor, which is a library call here.
float Fraction(float phase)
{
    const float truncated = static_cast<float>(static_cast<long long>(phase));
    const float f = phase - truncated;
    // Truncation goes towards zero, so a negative phase needs one added: -0.25 leaves -0.25 and
    // becomes 0.75.
    return f < 0.0f ? f + 1.0f : f;
}

/// Sine of a phase in periods (any value; only its fraction counts).
float SineAt(float phase)
{
    const auto& table = kSine;
    const float x = Fraction(phase) * kTableSize;
    const auto i = static_cast<std::size_t>(x);
    const float f = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

float WaveAt(Synth::Wave wave, float phase, float frequency)
{
    switch (wave)
    {
    case Synth::Wave::Sine:
        return SineAt(phase);
    case Synth::Wave::Triangle:
    {
        const float p = Fraction(phase);
        return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    }
    case Synth::Wave::Square:
    case Synth::Wave::Saw:
    {
        // A few harmonics below the Nyquist frequency keep it round and free of aliasing.
        const bool square = wave == Synth::Wave::Square;
        float sum = 0.0f;
        for (int k = 1; k <= 7; ++k)
        {
            if ((square && k % 2 == 0) || frequency * static_cast<float>(k) > kRate * 0.45f)
            {
                continue;
            }
            sum += SineAt(phase * static_cast<float>(k)) / static_cast<float>(k);
        }
        // Seven saw harmonics peak near 1.65, so 0.6 brings them just under 1; the square's odd
        // ones stay within 1 even before its 0.9.
        return sum * (square ? 0.9f : 0.6f);
    }
    }
    return 0.0f;
}

// Moves by equal ratios, not equal steps: 200 to 800 at t = 0.5 gives 400. The clamp holds the end
// value past t = 1. A `to` of 0 or less keeps `from`; otherwise `from` must be above 0.
float Glide(float from, float to, float t)
{
    return to > 0.0f ? from * std::pow(to / from, std::clamp(t, 0.0f, 1.0f)) : from;
}
} // namespace

// The release starts from the level reached at `held`, not from sustain, so a note let go
// mid-attack fades without a jump: attack 0.2 and held 0.1 give a release from 0.5. A `held` of 0
// with any attack is silent throughout.
float Synth::Envelope::Level(float t, float held) const
{
    if (t < 0.0f)
    {
        return 0.0f;
    }
    auto holdLevel = [this](float at)
    {
        if (at < attack)
        {
            // A rounded attack: no click at the start.
            const float x = at / attack;
            return x * x * (3.0f - 2.0f * x);
        }
        const float x = decay > 0.0f ? (at - attack) / decay : 1.0f;
        if (x >= 1.0f)
        {
            return sustain;
        }
        const float fall = (1.0f - x) * (1.0f - x);
        return sustain + (1.0f - sustain) * fall;
    };
    if (t < held)
    {
        return holdLevel(t);
    }
    const float x = release > 0.0f ? (t - held) / release : 1.0f;
    if (x >= 1.0f)
    {
        return 0.0f;
    }
    return holdLevel(held) * (1.0f - x) * (1.0f - x);
}

// A zero seed is replaced because xorshift never leaves a zero state. m_right takes its size from
// m_left, so m_left must stay declared first. Zero or negative seconds give an empty buffer, into
// which Write puts nothing.
Synth::Synth(float seconds, std::uint32_t seed, bool loop)
    : m_left(static_cast<std::size_t>(std::max(0.0f, seconds) * kRate), 0.0f), m_right(m_left.size(), 0.0f),
      m_state(seed == 0 ? 0x9E3779B9u : seed), m_loop(loop)
{
}

float Synth::Midi(float note)
{
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float Synth::NextRandom()
{
    // xorshift32: fast, and the same on every machine.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
}

void Synth::Write(std::size_t frame, float value, float leftGain, float rightGain)
{
    const std::size_t size = m_left.size();
    if (frame >= size)
    {
        // In a loop of 1000 frames, frame 1010 lands on 10; the size test also keeps the modulo
        // from dividing by zero.
        if (!m_loop || size == 0)
        {
            return;
        }
        frame %= size;
    }
    m_left[frame] += value * leftGain;
    m_right[frame] += value * rightGain;
}

void Synth::PanGains(float pan, float& left, float& right)
{
    // The centre stays at full level on both sides; a side pan fades the other one.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    left = std::min(1.0f, 1.0f - p);
    right = std::min(1.0f, 1.0f + p);
}

void Synth::Add(const Note& note)
{
    const float length = note.duration + note.envelope.release;
    const auto first = static_cast<std::size_t>(std::max(0.0f, note.start) * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    float phase = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    PanGains(note.pan, left, right);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) * (1.0f / kRate);
        float frequency =
            Glide(note.frequency, note.endFrequency, note.duration > 0.0f ? t / note.duration : 1.0f);
        if (note.vibratoDepth > 0.0f)
        {
            frequency *= std::pow(2.0f, note.vibratoDepth / 12.0f * SineAt(note.vibratoRate * t));
        }
        const float level = note.envelope.Level(t, note.duration);
        Write(first + i, note.amplitude * level * WaveAt(note.wave, phase, frequency), left, right);
        // Summing the phase, rather than multiplying frequency by t, keeps the wave continuous
        // while glide and vibrato bend the pitch. Dropping a whole period is harmless because
        // WaveAt's harmonics are whole multiples.
        phase += frequency * (1.0f / kRate);
        phase -= phase >= 1.0f ? 1.0f : 0.0f;
    }
}

// Each sample draws one random number even when Write drops it, so lengthening a noise changes the
// noises added after it.
void Synth::Add(const Noise& noise)
{
    const float length = noise.duration + noise.envelope.release;
    const auto first = static_cast<std::size_t>(std::max(0.0f, noise.start) * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    // A state-variable low-pass (two poles, with resonance; the trapezoidal form stays stable at
    // any cut-off) and a one-pole high-pass.
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    float highState = 0.0f;
    // Less damping means a higher peak at the cut-off: resonance 0 gives 1.4 and 0.9 gives 0.14;
    // the clamp keeps it above 0.
    const float k = 1.4f * (1.0f - std::clamp(noise.resonance, 0.0f, 0.9f));
    const float highCoefficient =
        noise.highpass > 0.0f ? 1.0f - std::exp(-kTwoPi * noise.highpass / kRate) : 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    PanGains(noise.pan, left, right);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) * (1.0f / kRate);
        // The cut-off moves slowly: recomputing it every 32 samples is inaudible and cheap.
        if (i % 32 == 0)
        {
            const float progress = noise.duration > 0.0f ? t / noise.duration : 1.0f;
            // The tangent below grows without bound towards half the sample rate; the cap holds g
            // near 6.3 at most.
            const float cutoff = std::min(Glide(noise.lowpass, noise.endLowpass, progress), kRate * 0.45f);
            const float g = std::tan(std::numbers::pi_v<float> * cutoff / kRate);
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        const float input = NextRandom();
        const float v3 = input - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        float out = v2;
        if (highCoefficient > 0.0f)
        {
            highState += highCoefficient * (out - highState);
            out -= highState;
        }
        Write(first + i, noise.amplitude * noise.envelope.Level(t, noise.duration) * out, left, right);
    }
}

// The wet signal carries one extra factor of feedback, which the final division removes, so the
// first echo comes in at `mix`: feedback 0.5 and mix 0.3 turn a sample of 1 into echoes of 0.3,
// 0.15 and so on. A feedback of 0, or a delay under one frame or as long as the buffer, adds
// nothing.
void Synth::Echo(float delay, float feedback, float mix)
{
    const auto size = m_left.size();
    const auto offset = static_cast<std::size_t>(delay * kRate);
    if (offset == 0 || offset >= size)
    {
        return;
    }
    feedback = std::clamp(feedback, 0.0f, 0.9f);
    for (auto* channel : {&m_left, &m_right})
    {
        std::vector<float> wet(size, 0.0f);
        // Two passes over a loop let the echoes of its end come back at its start.
        const int passes = m_loop ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass)
        {
            for (std::size_t i = 0; i < size; ++i)
            {
                // Adding size first keeps the unsigned index from going below zero: size 100,
                // offset 30 and i = 10 read frame 80.
                std::size_t from = i + size - offset;
                if (i < offset && !m_loop)
                {
                    continue;
                }
                from %= size;
                // Assigned, not added, so a second pass replaces the first one's values instead of
                // doubling them.
                wet[i] = ((*channel)[from] + wet[from]) * feedback;
            }
        }
        for (std::size_t i = 0; i < size; ++i)
        {
            (*channel)[i] += wet[i] * mix / std::max(feedback, 1e-3f);
        }
    }
}

void Synth::Normalize(float peak)
{
    float loudest = 0.0f;
    for (std::size_t i = 0; i < m_left.size(); ++i)
    {
        loudest = std::max({loudest, std::abs(m_left[i]), std::abs(m_right[i])});
    }
    if (loudest <= 0.0f)
    {
        return;
    }
    const float scale = std::clamp(peak, 0.0f, 1.0f) / loudest;
    for (std::size_t i = 0; i < m_left.size(); ++i)
    {
        m_left[i] *= scale;
        m_right[i] *= scale;
    }
}

// Mono averages the sides, so a sound panned fully to one side comes out at half level. Samples
// beyond ±1 are cut flat, which calling Normalize last avoids.
AudioClipPtr Synth::ToClip(std::string name, bool stereo) const
{
    std::vector<float> samples;
    samples.reserve(m_left.size() * (stereo ? 2 : 1));
    for (std::size_t i = 0; i < m_left.size(); ++i)
    {
        if (stereo)
        {
            samples.push_back(std::clamp(m_left[i], -1.0f, 1.0f));
            samples.push_back(std::clamp(m_right[i], -1.0f, 1.0f));
        }
        else
        {
            samples.push_back(std::clamp(0.5f * (m_left[i] + m_right[i]), -1.0f, 1.0f));
        }
    }
    return AudioClip::Create(std::move(name), stereo ? 2 : 1, std::move(samples));
}

} // namespace Corvel
