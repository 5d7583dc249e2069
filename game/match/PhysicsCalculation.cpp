/*
 * Both formulas give 0 instead of NaN or a division by zero for unusable input.
 */
#include "game/match/PhysicsCalculation.h"

#include <algorithm>
#include <cmath>

namespace Corvel
{

float PhysicsCalculation::SimulateForceFromDistance(float fromDistance, float friction, float mass,
                                                    float gravity)
{
    // With mass 1, friction 0.2, gravity -9.81 and 5 m this is 19.62, so the impulse is about
    // 4.43.
    const float squared = std::abs(gravity) * 2.0f * mass * mass * mass * friction * fromDistance;
    return std::sqrt(std::max(0.0f, squared));
}

float PhysicsCalculation::SimulateSpeedFromForce(float fromForce, float mass)
{
    return mass > 0.0f ? fromForce / mass : 0.0f;
}

} // namespace Corvel
