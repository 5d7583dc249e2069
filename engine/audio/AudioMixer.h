#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Corvel
{

/// A mixer with exposed volume parameters in decibels ("Master", "Music", "Sfx").
/// -80 dB is silence, 0 dB full volume. The audio device applies the values as gain factors.
class AudioMixer
{
public:
    AudioMixer();

    /// False when the mixer exposes no parameter of that name (the value is not stored).
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;

    /// Linear gain of a group: its own parameter times the master's.
    float Gain(std::string_view group) const;

    static float DecibelsToGain(float decibels);

    /// Raised after a parameter was set: its name and new value in decibels (the audio device
    /// re-applies its gains).
    Event<std::string_view, float> onChanged;

private:
    std::map<std::string, float, std::less<>> m_parameters;
};

} // namespace Corvel
