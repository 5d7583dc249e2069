#pragma once

namespace Corvel
{

/// The aiming formulas: the impulse that makes a disc slide a wanted distance against Coulomb
/// friction, and the speed an impulse gives. Every caller uses the friction 0.2 and the world's
/// gravity y. With a mass of 1 the travelled distance is the wanted one; other masses scale it
/// by the mass (the mass is cubed under the root by design).
class PhysicsCalculation
{
public:
    /// sqrt(|gravity| * 2 * mass³ * friction * fromDistance), in N s.
    static float SimulateForceFromDistance(float fromDistance, float friction, float mass, float gravity);
    /// fromForce / mass, in m/s; 0 for a mass that is not positive.
    static float SimulateSpeedFromForce(float fromForce, float mass);
};

} // namespace Corvel
