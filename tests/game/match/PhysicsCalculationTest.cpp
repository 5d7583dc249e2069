/*
 * Pins the slide arithmetic: the force that carries a mass over a distance against friction, and
 * the speed that force gives. A table covers the force, and two plain tests cover the speed and
 * chain both functions back to the distance.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/match/PhysicsCalculation.h"

using Corvel::PhysicsCalculation;

namespace
{

struct ForceCase
{
    float distance;
    float friction;
    float mass;
    float gravity;
    float force;
};

class PhysicsCalculationTest : public ::testing::TestWithParam<ForceCase>
{
};

TEST_P(PhysicsCalculationTest, ForceFromDistanceCubesTheMass)
{
    const ForceCase& c = GetParam();
    EXPECT_NEAR(PhysicsCalculation::SimulateForceFromDistance(c.distance, c.friction, c.mass, c.gravity),
                c.force, 1e-3f);
}

// The rows fit sqrt(2 μ m³ |g| d): 2 · 0.2 · 9.81 · 10 = 39.24, whose root is 6.2642. Mass 2
// multiplies that by √8, and the sign of gravity makes no difference.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsCalculationTest,
                         ::testing::Values(ForceCase{10.0f, 0.2f, 1.0f, -9.81f, 6.2642f},
                                           ForceCase{10.0f, 0.2f, 2.0f, -9.81f, 17.7178f},
                                           ForceCase{75.0f, 0.2f, 1.0f, -9.81f, 17.1552f},
                                           ForceCase{10.0f, 0.2f, 1.0f, 9.81f, 6.2642f},
                                           ForceCase{0.0f, 0.2f, 1.0f, -9.81f, 0.0f}));

TEST(PhysicsCalculationSpeedTest, SpeedIsForceOverMass)
{
    EXPECT_FLOAT_EQ(PhysicsCalculation::SimulateSpeedFromForce(6.0f, 2.0f), 3.0f);
    // A zero mass gives zero speed instead of an infinite one.
    EXPECT_FLOAT_EQ(PhysicsCalculation::SimulateSpeedFromForce(6.0f, 0.0f), 0.0f);
}

TEST(PhysicsCalculationSpeedTest, AUnitMassSlidesThePlannedDistance)
{
    // v² / (2 μ g) is the Coulomb stopping distance.
    const float speed = PhysicsCalculation::SimulateSpeedFromForce(
        PhysicsCalculation::SimulateForceFromDistance(30.0f, 0.2f, 1.0f, -9.81f), 1.0f);
    EXPECT_NEAR(speed * speed / (2.0f * 0.2f * 9.81f), 30.0f, 1e-3f);
}

} // namespace
