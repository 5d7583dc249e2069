#include "game/presentation/GameSounds.h"

#include <functional>
#include <map>
#include <mutex>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/Synth.h"

namespace Corvel
{

namespace
{
using Wave = Synth::Wave;
using Envelope = Synth::Envelope;

// Lengths in seconds, known before a sound is made (runs without a device never make them).
constexpr float kClickSeconds = 0.08f;
constexpr float kImpactSoftSeconds = 0.3f;
constexpr float kImpactHardSeconds = 0.45f;
constexpr float kSplashSeconds = 1.0f;
constexpr float kScoreSeconds = 0.6f;
constexpr float kScorePerfectSeconds = 1.1f;
constexpr float kWinSeconds = 2.0f;
constexpr float kLoseSeconds = 1.4f;
constexpr float kWhooshSeconds = 0.55f;
constexpr float kCoinSeconds = 0.5f;
constexpr float kBeat = 0.5f; ///< s: the tune runs at 120 beats per minute
constexpr int kBars = 8;
constexpr float kMusicSeconds = kBars * 4 * kBeat;

constexpr float kSfxPeak = 0.8f;
constexpr float kMusicPeak = 0.6f; ///< the tune sits under the effects

float Midi(float note)
{
    return Synth::Midi(note);
}

/// A soft bell: a sine with a quieter octave and a faint inharmonic partial that fades first.
void Bell(Synth& synth, float start, float note, float amplitude, float decay, float pan = 0.0f)
{
    Synth::Note n;
    n.start = start;
    n.frequency = Midi(note);
    n.amplitude = amplitude;
    n.duration = decay;
    n.envelope = {0.004f, decay, 0.0f, 0.05f};
    n.pan = pan;
    synth.Add(n);
    // The upper partials end with their decay.
    n.frequency = Midi(note) * 2.0f;
    n.amplitude = amplitude * 0.3f;
    n.duration = n.envelope.decay = decay * 0.5f;
    synth.Add(n);
    n.frequency = Midi(note) * 2.76f;
    n.amplitude = amplitude * 0.1f;
    n.duration = n.envelope.decay = decay * 0.25f;
    synth.Add(n);
}

AudioClipPtr Click()
{
    // A short, soft tick: a high sine falling in pitch, with a breath of noise on top.
    Synth synth(kClickSeconds, 11);
    Synth::Note tick;
    tick.frequency = 1900.0f;
    tick.endFrequency = 1100.0f;
    tick.duration = 0.035f;
    tick.amplitude = 0.6f;
    tick.envelope = {0.002f, 0.03f, 0.0f, 0.02f};
    synth.Add(tick);
    Synth::Noise air;
    air.duration = 0.015f;
    air.amplitude = 0.15f;
    air.lowpass = 7000.0f;
    air.highpass = 2000.0f;
    air.envelope = {0.001f, 0.012f, 0.0f, 0.005f};
    synth.Add(air);
    synth.Normalize(kSfxPeak * 0.8f);
    return synth.ToClip("Click", false);
}

/// A disc meeting a wall or another disc: filtered noise (the contact) over a low thump.
AudioClipPtr Impact(const char* name, bool hard)
{
    Synth synth(hard ? kImpactHardSeconds : kImpactSoftSeconds, hard ? 23 : 17);
    Synth::Noise knock;
    knock.duration = hard ? 0.06f : 0.04f;
    knock.amplitude = hard ? 0.9f : 0.6f;
    knock.lowpass = hard ? 4500.0f : 1800.0f;
    knock.endLowpass = hard ? 700.0f : 400.0f;
    knock.envelope = {0.001f, knock.duration, 0.0f, 0.05f};
    synth.Add(knock);
    Synth::Note thump;
    thump.frequency = hard ? 150.0f : 190.0f;
    thump.endFrequency = hard ? 55.0f : 90.0f;
    thump.duration = hard ? 0.16f : 0.1f;
    thump.amplitude = hard ? 0.9f : 0.55f;
    thump.envelope = {0.002f, thump.duration, 0.0f, 0.06f};
    synth.Add(thump);
    if (hard)
    {
        // The clack of hard plastic.
        Synth::Note clack;
        clack.frequency = 950.0f;
        clack.endFrequency = 700.0f;
        clack.wave = Wave::Triangle;
        clack.duration = 0.03f;
        clack.amplitude = 0.25f;
        clack.envelope = {0.001f, 0.03f, 0.0f, 0.03f};
        synth.Add(clack);
    }
    synth.Normalize(hard ? kSfxPeak : kSfxPeak * 0.7f);
    return synth.ToClip(name, false);
}

AudioClipPtr Splash()
{
    // Water: one wide burst and a few smaller ones after it, then bubbles rising in pitch.
    Synth synth(kSplashSeconds, 31);
    Synth::Noise wash;
    wash.duration = 0.12f;
    wash.amplitude = 0.8f;
    wash.lowpass = 5000.0f;
    wash.endLowpass = 900.0f;
    wash.highpass = 150.0f;
    wash.envelope = {0.01f, 0.25f, 0.25f, 0.4f};
    synth.Add(wash);
    const float bursts[][3] = {
        {0.05f, 0.5f, -0.3f}, {0.12f, 0.4f, 0.35f}, {0.2f, 0.3f, -0.1f}, {0.3f, 0.2f, 0.2f}};
    for (const auto& b : bursts)
    {
        Synth::Noise drop;
        drop.start = b[0];
        drop.duration = 0.05f;
        drop.amplitude = b[1];
        drop.lowpass = 3500.0f;
        drop.endLowpass = 1500.0f;
        drop.highpass = 500.0f;
        drop.resonance = 0.4f;
        drop.pan = b[2];
        drop.envelope = {0.004f, 0.06f, 0.0f, 0.08f};
        synth.Add(drop);
    }
    const float bubbles[][2] = {{0.18f, 480.0f}, {0.3f, 620.0f}, {0.42f, 540.0f}, {0.55f, 720.0f}};
    for (const auto& b : bubbles)
    {
        Synth::Note bubble;
        bubble.start = b[0];
        bubble.frequency = b[1];
        bubble.endFrequency = b[1] * 1.8f;
        bubble.duration = 0.05f;
        bubble.amplitude = 0.18f;
        bubble.envelope = {0.004f, 0.05f, 0.0f, 0.02f};
        synth.Add(bubble);
    }
    synth.Normalize(kSfxPeak);
    return synth.ToClip("Splash", true);
}

AudioClipPtr Score()
{
    // Two bell notes a major third apart.
    Synth synth(kScoreSeconds, 41);
    Bell(synth, 0.0f, 84.0f, 0.5f, 0.3f);
    Bell(synth, 0.08f, 88.0f, 0.5f, 0.4f);
    synth.Normalize(kSfxPeak * 0.85f);
    return synth.ToClip("Score", false);
}

AudioClipPtr ScorePerfect()
{
    // A sparkling major arpeggio that ends on the octave, with a little echo.
    Synth synth(kScorePerfectSeconds, 43);
    const float notes[] = {84.0f, 88.0f, 91.0f, 96.0f};
    for (int i = 0; i < 4; ++i)
    {
        const auto fi = static_cast<float>(i);
        Bell(synth, 0.07f * fi, notes[i], 0.45f, 0.25f + 0.1f * fi, -0.3f + 0.2f * fi);
    }
    Synth::Noise shimmer;
    shimmer.start = 0.2f;
    shimmer.duration = 0.2f;
    shimmer.amplitude = 0.04f;
    shimmer.highpass = 6000.0f;
    shimmer.envelope = {0.05f, 0.2f, 0.0f, 0.2f};
    synth.Add(shimmer);
    synth.Echo(0.14f, 0.3f, 0.25f);
    synth.Normalize(kSfxPeak);
    return synth.ToClip("ScorePerfect", true);
}

AudioClipPtr Win()
{
    // A rising arpeggio over two octaves landing on a held major chord.
    Synth synth(kWinSeconds, 51);
    const float notes[] = {72.0f, 76.0f, 79.0f, 84.0f, 88.0f, 91.0f};
    for (int i = 0; i < 6; ++i)
    {
        const auto fi = static_cast<float>(i);
        Bell(synth, 0.08f * fi, notes[i], 0.4f, 0.35f, -0.4f + 0.16f * fi);
    }
    const float chord[] = {60.0f, 64.0f, 67.0f, 72.0f};
    for (float note : chord)
    {
        Synth::Note pad;
        pad.start = 0.48f;
        pad.frequency = Midi(note);
        pad.wave = Wave::Triangle;
        pad.duration = 0.7f;
        pad.amplitude = 0.12f;
        pad.vibratoRate = 5.0f;
        pad.vibratoDepth = 0.08f;
        pad.envelope = {0.03f, 0.3f, 0.6f, 0.6f};
        synth.Add(pad);
    }
    synth.Echo(0.16f, 0.3f, 0.2f);
    synth.Normalize(kSfxPeak);
    return synth.ToClip("Win", true);
}

AudioClipPtr Lose()
{
    // A falling two-note phrase, soft and a little sad, never harsh.
    Synth synth(kLoseSeconds, 61);
    const float phrase[][3] = {{0.0f, 67.0f, 0.28f}, {0.34f, 63.0f, 0.55f}};
    for (const auto& p : phrase)
    {
        Synth::Note note;
        note.start = p[0];
        note.frequency = Midi(p[1]);
        note.endFrequency = p[0] > 0.0f ? Midi(p[1] - 0.6f) : 0.0f;
        note.wave = Wave::Triangle;
        note.duration = p[2];
        note.amplitude = 0.5f;
        note.vibratoRate = 5.5f;
        note.vibratoDepth = p[0] > 0.0f ? 0.25f : 0.1f;
        note.envelope = {0.02f, 0.15f, 0.7f, 0.35f};
        synth.Add(note);
        note.frequency = Midi(p[1] - 12.0f);
        note.endFrequency = note.endFrequency > 0.0f ? note.endFrequency * 0.5f : 0.0f;
        note.wave = Wave::Sine;
        note.amplitude = 0.3f;
        synth.Add(note);
    }
    synth.Normalize(kSfxPeak * 0.85f);
    return synth.ToClip("Lose", false);
}

AudioClipPtr Whoosh()
{
    // Air swept past: noise with a resonant cut-off that rises with the launch, then falls.
    Synth synth(kWhooshSeconds, 71);
    Synth::Noise rise;
    rise.duration = 0.18f;
    rise.amplitude = 0.8f;
    rise.lowpass = 500.0f;
    rise.endLowpass = 3200.0f;
    rise.highpass = 200.0f;
    rise.resonance = 0.55f;
    rise.envelope = {0.12f, 0.1f, 0.8f, 0.0f};
    synth.Add(rise);
    Synth::Noise fall;
    fall.start = 0.18f;
    fall.duration = 0.3f;
    fall.lowpass = 3200.0f;
    fall.endLowpass = 700.0f;
    fall.highpass = 200.0f;
    fall.resonance = 0.55f;
    fall.amplitude = 0.64f; // picks up the rise's level: 0.8 of 0.8
    fall.envelope = {0.0f, 0.3f, 0.0f, 0.05f};
    synth.Add(fall);
    synth.Normalize(kSfxPeak * 0.75f);
    return synth.ToClip("Whoosh", false);
}

AudioClipPtr Coin()
{
    // The pickup everyone knows: a short low note, then the fourth above it, held and fading.
    Synth synth(kCoinSeconds, 81);
    Synth::Note first;
    first.frequency = Midi(83.0f);
    first.wave = Wave::Square;
    first.duration = 0.07f;
    first.amplitude = 0.35f;
    first.envelope = {0.002f, 0.05f, 0.8f, 0.01f};
    synth.Add(first);
    Synth::Note second = first;
    second.start = 0.075f;
    second.frequency = Midi(88.0f);
    second.duration = 0.05f;
    second.envelope = {0.002f, 0.3f, 0.0f, 0.1f};
    synth.Add(second);
    Bell(synth, 0.075f, 100.0f, 0.08f, 0.2f);
    synth.Normalize(kSfxPeak * 0.8f);
    return synth.ToClip("Coin", false);
}

AudioClipPtr Music()
{
    // Sixteen seconds at 120 beats per minute: eight bars of C, Am, F, G, C, Em, F, G with a
    // soft pad, off-beat keys, a plucked bass, a bell melody and light percussion.
    constexpr float kEighth = kBeat / 2.0f;
    Synth synth(kMusicSeconds, 91, true);
    const float chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62},
                                    {60, 64, 67}, {55, 59, 64}, {57, 60, 65}, {55, 59, 62}};
    const float roots[kBars] = {48, 45, 41, 43, 48, 40, 41, 43};
    // Melody: {eighth within the bar, MIDI note, length in eighths}.
    struct MelodyNote
    {
        int bar;
        int eighth;
        float note;
        int length;
    };
    const MelodyNote melody[] = {{0, 0, 76, 2}, {0, 2, 79, 1}, {0, 3, 81, 1}, {0, 4, 79, 2}, {0, 6, 76, 2}, //
                                 {1, 0, 72, 2}, {1, 2, 76, 2}, {1, 4, 74, 3},                               //
                                 {2, 0, 72, 1}, {2, 1, 74, 1}, {2, 2, 77, 2}, {2, 4, 76, 2}, {2, 6, 74, 2}, //
                                 {3, 0, 71, 3}, {3, 4, 74, 2}, {3, 6, 79, 2},                               //
                                 {4, 0, 76, 2}, {4, 2, 79, 1}, {4, 3, 81, 1}, {4, 4, 84, 2}, {4, 6, 81, 2}, //
                                 {5, 0, 79, 3}, {5, 4, 76, 2}, {5, 6, 74, 2},                               //
                                 {6, 0, 77, 2}, {6, 2, 76, 1}, {6, 3, 74, 1}, {6, 4, 72, 2}, {6, 6, 74, 2}, //
                                 {7, 0, 71, 2}, {7, 2, 74, 2}, {7, 4, 67, 4}};

    for (int bar = 0; bar < kBars; ++bar)
    {
        const float barStart = static_cast<float>(bar) * 4.0f * kBeat;
        for (int i = 0; i < 3; ++i)
        {
            const float note = chords[bar][i];
            // A pad held through the bar, spread across the stereo field.
            Synth::Note pad;
            pad.start = barStart;
            pad.frequency = Midi(note);
            pad.wave = Wave::Triangle;
            pad.duration = 4.0f * kBeat - 0.1f;
            pad.amplitude = 0.05f;
            pad.pan = -0.5f + 0.5f * static_cast<float>(i);
            pad.envelope = {0.25f, 0.5f, 0.7f, 0.3f};
            synth.Add(pad);
            // Keys on beats two and four.
            for (int beat : {1, 3})
            {
                Synth::Note key;
                key.start = barStart + static_cast<float>(beat) * kBeat;
                key.frequency = Midi(note);
                key.duration = 0.3f;
                key.amplitude = 0.09f;
                key.pan = 0.2f;
                key.envelope = {0.004f, 0.3f, 0.0f, 0.05f};
                synth.Add(key);
                key.frequency *= 2.0f;
                key.amplitude = 0.025f;
                key.envelope.decay = 0.12f;
                synth.Add(key);
            }
        }
        // Bass: the root on one, the fifth on the "and" of two, the root again on three.
        const float bassLine[][3] = {{0.0f, 0.0f, 1.6f}, {3.0f, 7.0f, 0.8f}, {4.0f, 0.0f, 1.8f}};
        for (const auto& b : bassLine)
        {
            Synth::Note bass;
            bass.start = barStart + b[0] * kEighth;
            bass.frequency = Midi(roots[bar] + b[1]);
            bass.duration = b[2] * kEighth;
            bass.amplitude = 0.24f;
            bass.envelope = {0.006f, 0.25f, 0.5f, 0.08f};
            synth.Add(bass);
            bass.wave = Wave::Triangle;
            bass.amplitude = 0.08f;
            bass.frequency *= 2.0f;
            synth.Add(bass);
        }
        // Percussion: a soft kick on one and three, a shaker on the off-beats.
        for (int beat : {0, 2})
        {
            Synth::Note kick;
            kick.start = barStart + static_cast<float>(beat) * kBeat;
            kick.frequency = 110.0f;
            kick.endFrequency = 45.0f;
            kick.duration = 0.12f;
            kick.amplitude = 0.24f;
            kick.envelope = {0.002f, 0.12f, 0.0f, 0.04f};
            synth.Add(kick);
        }
        for (int beat = 0; beat < 4; ++beat)
        {
            Synth::Noise shaker;
            shaker.start = barStart + (static_cast<float>(beat) + 0.5f) * kBeat;
            shaker.duration = 0.03f;
            shaker.amplitude = 0.05f;
            shaker.highpass = 5000.0f;
            shaker.pan = beat % 2 == 0 ? 0.3f : -0.3f;
            shaker.envelope = {0.005f, 0.03f, 0.0f, 0.03f};
            synth.Add(shaker);
        }
    }
    for (const MelodyNote& m : melody)
    {
        const float start = static_cast<float>(m.bar) * 4.0f * kBeat + static_cast<float>(m.eighth) * kEighth;
        Bell(synth, start, m.note, 0.2f, 0.25f + 0.08f * static_cast<float>(m.length), -0.1f);
    }
    synth.Echo(3.0f * kEighth, 0.3f, 0.18f);
    synth.Normalize(kMusicPeak);
    return synth.ToClip("Music", true);
}

struct Builder
{
    float seconds;
    bool stereo;
    std::function<AudioClipPtr()> make;
};

const std::map<std::string_view, Builder>& Builders()
{
    static const std::map<std::string_view, Builder> builders{
        {"Click", {kClickSeconds, false, Click}},
        {"ImpactSoft", {kImpactSoftSeconds, false, [] { return Impact("ImpactSoft", false); }}},
        {"ImpactHard", {kImpactHardSeconds, false, [] { return Impact("ImpactHard", true); }}},
        {"Splash", {kSplashSeconds, true, Splash}},
        {"Score", {kScoreSeconds, false, Score}},
        {"ScorePerfect", {kScorePerfectSeconds, true, ScorePerfect}},
        {"Win", {kWinSeconds, true, Win}},
        {"Lose", {kLoseSeconds, false, Lose}},
        {"Whoosh", {kWhooshSeconds, false, Whoosh}},
        {"Coin", {kCoinSeconds, false, Coin}},
        {"Music", {kMusicSeconds, true, Music}}};
    return builders;
}

std::map<std::string_view, AudioClipPtr>& Bank()
{
    static std::map<std::string_view, AudioClipPtr> bank;
    return bank;
}
} // namespace

AudioClipPtr GameSounds::Build(std::string_view name)
{
    const auto& builders = Builders();
    auto it = builders.find(name);
    return it == builders.end() ? nullptr : it->second.make();
}

void GameSounds::Load()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (const auto& [name, builder] : Builders())
                       {
                           // Same frame count as the synthesiser's buffer of that length.
                           const auto frames = static_cast<std::size_t>(
                               builder.seconds * static_cast<float>(AudioClip::kSampleRate));
                           auto make = builder.make;
                           Bank()[name] =
                               AudioClip::CreateDeferred(std::string(name), builder.stereo ? 2 : 1, frames,
                                                         [make] { return make()->samples(); });
                       }
                   });
    // Registered on every call: a test may have cleared the library.
    for (const auto& [name, clip] : Bank())
    {
        if (!AudioClipLibrary::Find(name))
        {
            AudioClipLibrary::Register(clip);
        }
    }
}

AudioClipPtr GameSounds::Get(std::string_view name)
{
    Load();
    auto it = Bank().find(name);
    return it == Bank().end() ? nullptr : it->second;
}

} // namespace Corvel
