/*
 * Records and plays pulses while haptics are switched on, and hands out the installed device or a
 * built-in fallback.
 */
#include "engine/platform/Haptics.h"

namespace Corvel
{

namespace
{
Haptics*& CurrentDevice()
{
    static Haptics* device = nullptr;
    return device;
}
} // namespace

void Haptics::Pulse(HapticType type)
{
    if (!m_active)
    {
        return;
    }
    m_played.push_back(type);
    Play(type);
}

Haptics& Haptics::Device()
{
    static Haptics fallback;
    Haptics* device = CurrentDevice();
    return device != nullptr ? *device : fallback;
}

// Only the pointer is kept, so the caller keeps ownership and must reset it before destroying the
// device.
void Haptics::SetDevice(Haptics* device)
{
    CurrentDevice() = device;
}

} // namespace Corvel
