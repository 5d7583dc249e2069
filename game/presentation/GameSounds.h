#pragma once

#include <array>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace Corvel
{

/// The game's sounds, made in code (we ship no audio files): interface clicks, disc impacts,
/// the splash of a disc falling into the water, score dings, the end-of-level phrases, the
/// launch whoosh, the coin pickup and a light looping tune.
class GameSounds
{
public:
    static constexpr std::array<std::string_view, 11> kNames{"Click",  "ImpactSoft",   "ImpactHard", "Splash",
                                                             "Score",  "ScorePerfect", "Win",        "Lose",
                                                             "Whoosh", "Coin",         "Music"};

    /// Registers every sound in the AudioClipLibrary. Each is made (once per process) when its
    /// samples are first read: on its first play with a sound device, never in headless runs.
    static void Load();
    /// A sound of the bank (made on first use); null for an unknown name.
    static AudioClipPtr Get(std::string_view name);
    /// Makes one sound afresh, bypassing the bank; null for an unknown name.
    static AudioClipPtr Build(std::string_view name);
};

} // namespace Corvel
