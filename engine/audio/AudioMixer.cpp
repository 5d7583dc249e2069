/*
 * Stores a fixed set of decibel parameters and turns them into linear gains, raising an event on
 * each successful set.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace Corvel
{

AudioMixer::AudioMixer()
{
    m_parameters.emplace("Master", 0.0f);
    m_parameters.emplace("Music", 0.0f);
    m_parameters.emplace("Sfx", 0.0f);
}

bool AudioMixer::SetFloat(std::string_view name, float decibels)
{
    auto it = m_parameters.find(name);
    if (it == m_parameters.end())
    {
        return false;
    }
    it->second = decibels;
    // Raised after the value is stored, so a listener that calls Gain gets the new one.
    onChanged.Raise(it->first, decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const
{
    auto it = m_parameters.find(name);
    if (it == m_parameters.end())
    {
        return false;
    }
    decibels = it->second;
    return true;
}

float AudioMixer::Gain(std::string_view group) const
{
    float master = 0.0f;
    float own = 0.0f;
    GetFloat("Master", master);
    // Keeps the master from counting twice. An unknown group stays at 0 dB and gets the master's
    // gain alone.
    if (group != "Master")
    {
        GetFloat(group, own);
    }
    return DecibelsToGain(master) * DecibelsToGain(own);
}

float AudioMixer::DecibelsToGain(float decibels)
{
    // -80 dB and below is silence.
    if (decibels <= -80.0f)
    {
        return 0.0f;
    }
    // -20 dB gives 0.1, and -6 dB about 0.5.
    return std::pow(10.0f, decibels / 20.0f);
}

} // namespace Corvel
