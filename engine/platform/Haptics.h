#pragma once

#include <vector>

namespace Corvel
{

/// Kinds of haptic pulse a device offers.
enum class HapticType
{
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

/// Device haptics: pulses of a kind and a global on/off switch. Pulses while switched off are
/// dropped. The default device has no motor (desktop); it only counts what it was asked, so tests
/// and the developer overlay can observe the pulses.
class Haptics
{
public:
    virtual ~Haptics() = default;

    void Pulse(HapticType type);
    void SetActive(bool active) { m_active = active; }
    bool active() const { return m_active; }

    /// Every pulse played while active, oldest first.
    const std::vector<HapticType>& played() const { return m_played; }
    void ClearPlayed() { m_played.clear(); }

    /// The device the game uses; never null.
    static Haptics& Device();
    /// Replaces the device (tests); null restores the default one.
    static void SetDevice(Haptics* device);

protected:
    /// Drives the motor; the desktop device has none.
    virtual void Play(HapticType) {}

private:
    bool m_active = true;
    std::vector<HapticType> m_played;
};

} // namespace Corvel
