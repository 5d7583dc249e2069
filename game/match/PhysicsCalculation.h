#pragma once

namespace Corvel
{

/// Turns a wanted sliding distance into a launch impulse, for a disc slowed by Coulomb friction.
class PhysicsCalculation
{
public:
    /// The impulse that makes a body of `mass` slide `fromDistance` against `friction` under
    /// `gravity` (its sign is ignored): sqrt(|g| * 2 * m^3 * mu * d).
    static float SimulateForceFromDistance(float fromDistance, float friction, float mass, float gravity);
    /// The launch speed an impulse gives a body of `mass`.
    static float SimulateSpeedFromForce(float fromForce, float mass);
};

} // namespace Corvel
