#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Corvel
{

/// How two materials' values combine at a contact.
enum class PhysicsCombine
{
    Average,
    Minimum,
    Multiply,
    Maximum,
};

inline std::span<const std::string_view> EnumNames(PhysicsCombine)
{
    static constexpr std::string_view kNames[] = {"Average", "Minimum", "Multiply", "Maximum"};
    return kNames;
}

/// Surface properties of a collider. At a contact the two colliders' values combine by the more
/// demanding rule of the two (Maximum > Multiply > Minimum > Average); rolling and spinning
/// friction combine by the friction rule.
struct PhysicsMaterial
{
    /// The largest friction a material may set: far past rubber on rubber. Negative friction or
    /// bounciness past 1 would feed energy into every contact.
    static constexpr double kMaxFriction = 100.0;
    static constexpr double kMaxRollingFriction = 10.0; ///< m

    std::string name;
    float dynamicFriction = 0.6f; ///< Coulomb friction while sliding, usually 0..1
    float staticFriction = 0.6f;  ///< Coulomb friction at rest (Bullet uses one value: the dynamic one)
    float bounciness = 0.0f;      ///< restitution, 0..1
    /// Resists rolling (m: torque per newton of contact force). A little of it, and of spinning
    /// friction, lets flat bodies resting on meshes stop rocking and sleep.
    float rollingFriction = 0.01f;
    float spinningFriction = 0.01f; ///< resists spinning about the contact normal (m)
    PhysicsCombine frictionCombine = PhysicsCombine::Average;
    PhysicsCombine bounceCombine = PhysicsCombine::Average;

    template <class V> void Fields(V& v)
    {
        v("dynamicFriction", dynamicFriction);
        v("staticFriction", staticFriction);
        v("bounciness", bounciness);
        v("rollingFriction", rollingFriction);
        v("spinningFriction", spinningFriction);
        v("frictionCombine", frictionCombine);
        v("bounceCombine", bounceCombine);
        v.Limit("dynamicFriction", dynamicFriction, 0, kMaxFriction);
        v.Limit("staticFriction", staticFriction, 0, kMaxFriction);
        v.Limit("bounciness", bounciness, 0, 1);
        v.Limit("rollingFriction", rollingFriction, 0, kMaxRollingFriction);
        v.Limit("spinningFriction", spinningFriction, 0, kMaxRollingFriction);
    }

    static float Combine(float a, PhysicsCombine ruleA, float b, PhysicsCombine ruleB);
};

} // namespace Corvel
